// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/values/plotseries.h"

#include <algorithm>
#include <cmath>

namespace brennwerk {

namespace {

// Values per group at each level: more is less memory, fewer is less work per summary.
constexpr std::size_t groupSize = 32;

SeriesSummary single(double value)
{
    if (std::isnan(value))
        return {};
    return {1, value, value, value, value, value};
}

} // namespace

void SeriesSummary::append(const SeriesSummary &next)
{
    if (!next.count)
        return;
    if (!count) {
        *this = next;
        return;
    }
    count += next.count;
    last = next.last;
    minimum = std::min(minimum, next.minimum);
    maximum = std::max(maximum, next.maximum);
    sum += next.sum;
}

PlotSeries::PlotSeries(std::size_t firstSample)
    : m_firstSample(firstSample)
{
}

void PlotSeries::add(std::size_t sample, double value)
{
    while (endSample() < sample)
        push(std::nan(""));
    push(value);
}

void PlotSeries::push(double value)
{
    if (!m_wide && value >= 0 && value <= 255 && value == std::floor(value)) {
        m_bytes.push_back(static_cast<std::uint8_t>(value));
    } else {
        if (!m_wide) {
            m_numbers.assign(m_bytes.begin(), m_bytes.end());
            m_bytes = {};
            m_wide = true;
        }
        m_numbers.push_back(value);
    }
    std::size_t whole = size();
    // Each group completed sums up into the level above, up the levels as far as groups complete.
    for (std::size_t level = 0; whole % groupSize == 0; ++level) {
        whole /= groupSize;
        if (m_levels.size() == level)
            m_levels.emplace_back();
        SeriesSummary group;
        for (std::size_t i = (whole - 1) * groupSize; i < whole * groupSize; ++i)
            group.append(level == 0 ? single(valueAt(i)) : m_levels[level - 1][i]);
        m_levels[level].push_back(group);
    }
}

SeriesSummary PlotSeries::summary(std::size_t from, std::size_t to) const
{
    std::size_t begin = std::clamp(from, m_firstSample, endSample()) - m_firstSample;
    std::size_t end = std::clamp(to, m_firstSample, endSample()) - m_firstSample;
    SeriesSummary front;
    SeriesSummary back;
    // Level 0 is the values; the ragged ends of each level are taken one by
    // one, the whole groups between them from the level above.
    for (std::size_t level = 0; begin < end; ++level) {
        const auto unit
            = [this, level](std::size_t i) { return level == 0 ? single(valueAt(i)) : m_levels[level - 1][i]; };
        while (begin < end && begin % groupSize)
            front.append(unit(begin++));
        while (begin < end && end % groupSize) {
            SeriesSummary before = unit(--end);
            before.append(back);
            back = before;
        }
        begin /= groupSize;
        end /= groupSize;
    }
    front.append(back);
    return front;
}

} // namespace brennwerk
