// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/values/plotvalues.h"

#include <algorithm>
#include <limits>

namespace brennwerk {

void PlotValues::addSample(std::span<const ReadValue> values, double seconds)
{
    const auto keep = [](std::vector<float> &times, double time) {
        times.push_back(times.empty() ? float(time) : std::max(times.back(), float(time)));
    };
    keep(m_times, seconds);
    // A number past what a float holds is no clock; it stands at the float's end.
    constexpr double largest = std::numeric_limits<float>::max();
    if (m_firstNumberClock && !values.empty())
        keep(m_firstNumbers, std::clamp(values.front().value, -largest, largest));
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (k == m_series.size())
            m_series.emplace_back(m_sampleCount);
        PlotSeries &series = m_series[k];
        series.add(m_sampleCount, values[k].value);
        if (!values[k].label.empty() && values[k].label != series.label())
            series.setLabel(values[k].label);
    }
    ++m_sampleCount;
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
    const double from = onBoard ? seconds * perSecond(axis) : seconds;
    return std::size_t(
        std::lower_bound(times.begin(), times.end(), from, [](float time, double at) { return double(time) < at; })
        - times.begin());
}

void PlotValues::clear()
{
    *this = PlotValues(m_firstNumberClock);
}

} // namespace brennwerk
