// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/plot/plotpointer.h"

#include "gui/plot/plotnumbers.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

// Turns the pointer's x into a sample index, and an index into the texts shown for it.
// pointedSample limits its result to the shown samples; pointedPlace and pointedValue take the
// zero-based index as given, without checking it.
std::optional<std::size_t> pointedSample(const brennwerk::PlotValues &values, const PlotShown &shown,
                                         const QRectF &area, qreal x)
{
    if (!shown.count || area.width() <= 0 || x < area.left() || x > area.right())
        return std::nullopt;
    const double at = (x - area.left()) / area.width();
    const std::size_t last = shown.first + shown.count - 1;
    // Each sample owns an equal slice of the width. At the right edge the fraction is 1, which
    // would give one past the last sample, hence the minimum.
    if (!brennwerk::overTime(shown.axis))
        return std::min(last, shown.first + std::size_t(at * double(shown.count)));
    const auto [from, to] = shownTimes(values, shown);
    const double seconds = from + at * (to - from);
    const std::size_t after = std::clamp(values.firstSampleFrom(seconds, shown.axis), shown.first, last);
    // The first shown sample has no shown neighbour before it to compare with.
    if (after == shown.first)
        return after;
    // The nearer of the samples on either side.
    const bool before = seconds - values.time(after - 1, shown.axis) < values.time(after, shown.axis) - seconds;
    return before ? after - 1 : after;
}

QStringList pointedPlace(const brennwerk::PlotValues &values, const PlotShown &shown, std::size_t sample)
{
    QStringList place{QStringLiteral("Zeiger: Nr. %1").arg(germanNumbers().toString(qulonglong(sample + 1)))};
    if (brennwerk::overTime(shown.axis))
        place << QStringLiteral("Zeit %1 s").arg(germanNumbers().toString(values.time(sample, shown.axis), 'f', 3));
    return place;
}

QString pointedValue(const brennwerk::PlotSeries &series, std::size_t sample)
{
    // A range of one sample, so its first value is the sample's own.
    const brennwerk::SeriesSummary there = series.summary(sample, sample + 1);
    return there.count ? germanNumbers().toString(there.first, 'g', 7) : QStringLiteral("–");
}
