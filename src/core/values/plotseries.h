// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace brennwerk {

// What a stretch of a series holds: its values in order, gaps left out.
struct SeriesSummary {
    std::uint64_t count = 0;
    double first = 0;
    double last = 0;
    double minimum = 0;
    double maximum = 0;
    // Wider than a double, so no count of finite values can overflow it:
    // the mean of values near the largest double is still theirs.
    long double sum = 0;

    double mean() const { return count ? double(sum / static_cast<long double>(count)) : 0; }
    // The stretch directly after this one.
    void append(const SeriesSummary &next);
};

static_assert(std::numeric_limits<long double>::max_exponent >= std::numeric_limits<double>::max_exponent + 64,
              "a sum of 2^64 doubles must fit in a long double");

// One series of received values, numbered by sample from the sample it began
// at. A sample the series has no value for is a gap. Any stretch is summed up
// in time that grows with the logarithm of its length, so a picture of a
// million values costs about what one of a thousand does.
class PlotSeries {
public:
    explicit PlotSeries(std::size_t firstSample);

    std::size_t firstSample() const { return m_firstSample; }
    // One past the last sample with a value or gap.
    std::size_t endSample() const { return m_firstSample + size(); }
    // Samples from endSample() up to `sample` are gaps.
    void add(std::size_t sample, double value);
    // The values of samples [from, to); gaps and samples outside the series count nothing.
    SeriesSummary summary(std::size_t from, std::size_t to) const;

    const std::string &label() const { return m_label; }
    void setLabel(std::string label) { m_label = std::move(label); }

private:
    void push(double value);
    std::size_t size() const { return m_wide ? m_numbers.size() : m_bytes.size(); }
    double valueAt(std::size_t index) const { return m_wide ? m_numbers[index] : m_bytes[index]; }

    std::size_t m_firstSample;
    std::string m_label;
    // The values by sample: as bytes while each is a whole number from 0 to
    // 255 (a number run's are), an eighth of the memory; as doubles from the
    // first that is not one, a gap as NaN.
    std::vector<std::uint8_t> m_bytes;
    std::vector<double> m_numbers;
    bool m_wide = false;
    // m_levels[k][i] sums up the values [i, i + 1) * groupSize^(k + 1), kept
    // for whole groups only.
    std::vector<std::vector<SeriesSummary>> m_levels;
};

} // namespace brennwerk
