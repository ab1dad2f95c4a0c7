// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/plot/timescale.h"

#include "gui/plot/plotnumbers.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

constexpr double lifetime = 100 * 365.25 * 86400;

// Decimals a step of less than a second needs.
int decimalsOf(double step)
{
    return step >= 1 ? 0 : std::max(0, int(-std::floor(std::log10(step) + 1e-9)));
}

QString twoDigits(long long number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// Seconds of a minute with the decimals the step needs, two digits before the comma.
QString secondsOfMinute(double seconds, int decimals)
{
    const QString text = germanNumbers().toString(seconds, 'f', decimals);
    const qsizetype whole = decimals ? text.indexOf(germanNumbers().decimalPoint()) : text.size();
    return whole < 2 ? QStringLiteral("0") + text : text;
}

} // namespace

TimeScale TimeScale::fitting(double least, double largest)
{
    constexpr double minute = 60;
    constexpr double hour = 3600;
    constexpr double day = 86400;
    double step = 0;
    if (least <= 1) {
        step = niceStep(std::max(least, 1e-3));
    } else {
        for (const double usual : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0, minute, 2 * minute, 5 * minute, 10 * minute,
                                   15 * minute, 30 * minute, hour, 2 * hour, 3 * hour, 6 * hour, 12 * hour, day}) {
            if (usual >= least * (1 - 1e-9)) {
                step = usual;
                break;
            }
        }
        if (step == 0)
            step = niceStep(least / day) * day;
    }
    QString unit = QStringLiteral("s");
    // Past a lifetime a board's clock counts no time of day: plain seconds.
    if (largest >= lifetime)
        return {step, unit};
    if (largest >= hour)
        unit = step >= minute ? QStringLiteral("h:min") : QStringLiteral("h:min:s");
    else if (largest >= minute)
        unit = QStringLiteral("min:s");
    return {step, unit};
}

QString TimeScale::label(double seconds) const
{
    const int decimals = decimalsOf(step);
    if (unit == QLatin1String("s"))
        return std::abs(seconds) >= 1e7 ? germanNumbers().toString(seconds, 'g', 6)
                                        : germanNumbers().toString(seconds, 'f', decimals);
    // A board's clock may count from below zero.
    if (seconds < 0)
        return QLatin1Char('-') + label(-seconds);
    // Rounded to the step's decimals first, so 59.96 s is 1:00,0 and not 0:60,0.
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(seconds * scale) / scale;
    const auto wholeMinutes = static_cast<long long>(std::floor(rounded / 60));
    const double secondsLeft = rounded - double(wholeMinutes) * 60;
    if (unit == QLatin1String("min:s"))
        return QStringLiteral("%1:%2").arg(wholeMinutes).arg(secondsOfMinute(secondsLeft, decimals));
    const long long hours = wholeMinutes / 60;
    QString hoursAndMinutes = QStringLiteral("%1:%2").arg(hours).arg(twoDigits(wholeMinutes % 60));
    if (unit == QLatin1String("h:min"))
        return hoursAndMinutes;
    return hoursAndMinutes + QLatin1Char(':') + secondsOfMinute(secondsLeft, decimals);
}
