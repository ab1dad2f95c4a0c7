// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "plotvalues.h"

namespace brennwerk {

void PlotValues::addSample(std::span<const ReadValue> values)
{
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

void PlotValues::clear()
{
    *this = PlotValues();
}

} // namespace brennwerk
