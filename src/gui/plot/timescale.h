// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The steps and labels of a time axis in seconds since the run began,
// readable at any span: seconds, then minutes and seconds, then hours and
// minutes (with seconds where the step needs them); seconds again past a
// hundred years, which no board counts.
struct TimeScale {
    double step;
    // The form of the labels, for the axis's name: "s", "min:s", "h:min" or "h:min:s".
    QString unit;

    // The step is the least of the usual ones (1, 2, 5 × a power of ten below a
    // minute's parts; 1, 2, 5, 10, 15, 30 s or min; 1, 2, 3, 6, 12 h; days)
    // at least `least`; the labels' form fits times up to `largest`.
    static TimeScale fitting(double least, double largest);
    QString label(double seconds) const;
};
