// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "plotseries.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace brennwerk {

// A value as read from the line, with the label written before it, if any.
struct ReadValue {
    std::string label;
    double value = 0;
};

// The values of one receive run for the picture: samples numbered from 0,
// each giving one value to each of the series in order at its time, and the
// text lines that gave none.
class PlotValues {
public:
    std::size_t sampleCount() const { return m_sampleCount; }
    const std::vector<PlotSeries> &series() const { return m_series; }
    std::size_t skippedLines() const { return m_skippedLines; }
    // Seconds since the run began; no sample's time is before the one's before it.
    double time(std::size_t sample) const { return m_times[sample]; }
    // The first sample at or after `seconds`; sampleCount() when there is none.
    std::size_t firstSampleFrom(double seconds) const;

    // The next sample, at `seconds` (or the time before, if that is later):
    // values[k] goes to series k, which begins here when it is new; a label
    // names its series from then on.
    void addSample(std::span<const ReadValue> values, double seconds);
    void skipLine() { ++m_skippedLines; }
    void clear();

private:
    std::size_t m_sampleCount = 0;
    std::vector<PlotSeries> m_series;
    std::size_t m_skippedLines = 0;
    // A float keeps a millisecond for four hours and a tenth of one for the
    // first 25 minutes, in half a double's memory.
    std::vector<float> m_times;
};

} // namespace brennwerk
