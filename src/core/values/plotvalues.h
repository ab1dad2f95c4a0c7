// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/values/plotseries.h"

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace brennwerk {

// A value as read from the line, with the label written before it, if any.
struct ReadValue {
    std::string label;
    double value = 0;
};

// What the values are drawn and saved over: their numbers, the seconds
// since the run began when they came, or the board's own clock, the first
// number of each text line, in milliseconds or seconds; that number is then
// no series of its own.
enum class PlotAxis { Number, Arrival, BoardMilliseconds, BoardSeconds };

constexpr bool overTime(PlotAxis axis)
{
    return axis != PlotAxis::Number;
}
constexpr bool boardClock(PlotAxis axis)
{
    return axis == PlotAxis::BoardMilliseconds || axis == PlotAxis::BoardSeconds;
}

// The values of one receive run for the picture: samples numbered from 0,
// each giving one value to each of the series in order at its time, and the
// text lines that gave none.
class PlotValues {
public:
    // firstNumberClock: each sample's first number is kept as the board's
    // clock (the numbers of text lines); else the board clock's times are
    // those of arrival.
    explicit PlotValues(bool firstNumberClock = false)
        : m_firstNumberClock(firstNumberClock)
    {
    }

    std::size_t sampleCount() const { return m_sampleCount; }
    const std::vector<PlotSeries> &series() const { return m_series; }
    std::size_t skippedLines() const { return m_skippedLines; }
    // The sample's time in seconds on an axis over time; no sample's time is
    // before the one's before it (a board clock that goes back stands still).
    double time(std::size_t sample, PlotAxis axis) const;
    // The first sample at or after `seconds` on an axis over time; sampleCount() when there is none.
    std::size_t firstSampleFrom(double seconds, PlotAxis axis) const;

    // The next sample, at `seconds` (or the time before, if that is later),
    // as Arduino's serial plotter reads a line: a value with a label goes to
    // the series of that label wherever it stands in the line, one without to
    // the series of unlabelled values at its place; a series begins where its
    // first value comes, and a sample without a value for it is a gap there.
    void addSample(std::span<const ReadValue> values, double seconds);
    void skipLine() { ++m_skippedLines; }
    // No values, the clocks kept.
    void clear();

private:
    // The series of a value, begun here when it is new.
    std::size_t seriesOf(const std::string &label, std::size_t position);

    bool m_firstNumberClock;
    std::size_t m_sampleCount = 0;
    std::vector<PlotSeries> m_series;
    // Where each label's series, and each place's unlabelled one, is in m_series.
    std::map<std::string, std::size_t> m_byLabel;
    std::map<std::size_t, std::size_t> m_byPosition;
    std::size_t m_skippedLines = 0;
    // When the samples came, and each sample's first number as the board's
    // time. A float keeps a millisecond for four hours and a tenth of one
    // for the first 25 minutes, in half a double's memory.
    std::vector<float> m_times;
    std::vector<float> m_firstNumbers;
};

} // namespace brennwerk
