// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "plotvalues.h"

#include <algorithm>

namespace brennwerk {

void PlotValues::addSample(std::span<const ReadValue> values, double seconds)
{
    const auto time = float(seconds);
    m_times.push_back(m_times.empty() ? time : std::max(m_times.back(), time));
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

std::size_t PlotValues::firstSampleFrom(double seconds) const
{
    return std::size_t(std::lower_bound(m_times.begin(), m_times.end(), seconds,
                                        [](float time, double from) { return double(time) < from; })
                       - m_times.begin());
}

void PlotValues::clear()
{
    *this = PlotValues();
}

} // namespace brennwerk
