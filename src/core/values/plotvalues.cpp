// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/values/plotvalues.h"

#include <algorithm>
#include <limits>

namespace brennwerk {

// Collects the samples of a run into series and keeps a time for each. addSample records the
// times, finds or begins the series of each value through seriesOf, and counts the sample last.
// Times never fall, and the search in firstSampleFrom relies on that.
void PlotValues::addSample(std::span<const ReadValue> values, double seconds)
{
    const auto keep = [](std::vector<float> &times, double time) {
        // A time earlier than the last is raised to it: 2.0 followed by 1.5 is kept as 2.0.
        times.push_back(times.empty() ? float(time) : std::max(times.back(), float(time)));
    };
    keep(m_times, seconds);
    // A number past what a float holds is no clock; it stands at the float's end.
    constexpr double largest = std::numeric_limits<float>::max();
    if (m_firstNumberClock && !values.empty())
        keep(m_firstNumbers, std::clamp(values.front().value, -largest, largest));
    for (std::size_t position = 0; position < values.size(); ++position) {
        // The reference holds only for this pass, as a new series may make m_series move its
        // elements.
        PlotSeries &series = m_series[seriesOf(values[position].label, position)];
        // A label twice in one line: its first value counts.
        if (series.endSample() <= m_sampleCount)
            series.add(m_sampleCount, values[position].value);
    }
    // Must come last: until here the count is this sample's number, where a new series begins.
    ++m_sampleCount;
}

std::size_t PlotValues::seriesOf(const std::string &label, std::size_t position)
{
    const std::size_t next = m_series.size();
    // try_emplace leaves a known key alone and gives its index; a new key gets `next`, the place
    // the series added below will take.
    const std::size_t index = label.empty() ? m_byPosition.try_emplace(position, next).first->second
                                            : m_byLabel.try_emplace(label, next).first->second;
    if (index == next) {
        m_series.emplace_back(m_sampleCount);
        m_series.back().setLabel(label);
    }
    return index;
}

namespace {

// Board clock's units in a second.
double perSecond(PlotAxis axis)
{
    return axis == PlotAxis::BoardMilliseconds ? 1000 : 1;
}

} // namespace

double PlotValues::time(std::size_t sample, PlotAxis axis) const
{
    return boardClock(axis) && m_firstNumberClock ? m_firstNumbers[sample] / perSecond(axis) : m_times[sample];
}

std::size_t PlotValues::firstSampleFrom(double seconds, PlotAxis axis) const
{
    const bool onBoard = boardClock(axis) && m_firstNumberClock;
    const std::vector<float> &times = onBoard ? m_firstNumbers : m_times;
    // Seconds are brought to the clock's own unit: 1.5 looks for 1500 on a millisecond clock.
    const double from = onBoard ? seconds * perSecond(axis) : seconds;
    return std::size_t(
        std::lower_bound(times.begin(), times.end(), from, [](float time, double at) { return double(time) < at; })
        - times.begin());
}

// Assigning a fresh object resets series, lookup maps, times and counts together, so no index
// outlives the series it points to.
void PlotValues::clear()
{
    *this = PlotValues(m_firstNumberClock);
}

} // namespace brennwerk
