// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/plot/plotnumbers.h"

#include <QLocale>
#include <cmath>

// Supplies the picture's number format and the round steps of its scales.
const QLocale &germanNumbers()
{
    static const QLocale locale(QLocale::German, QLocale::Germany);
    return locale;
}

double niceStep(double least)
{
    // For 30 the power is 10: 10 and 20 fall short, 50 is returned.
    const double power = std::pow(10.0, std::floor(std::log10(least)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= least * (1 - 1e-9))
            return factor * power;
    }
    return 10 * power;
}
