// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brennwerk {

// When a piece of received bytes came, in seconds since its receive run
// began: the bytes from `first` on, up to the next arrival's first.
struct Arrival {
    std::uint32_t first = 0;
    float seconds = 0;
};

// The arrivals of a piece of bytes, by their first byte; the first arrival's
// first is 0. An arrival a millisecond at most, so they cost little beside
// the bytes.
class Arrivals {
public:
    static constexpr double resolution = 0.001;

    // The byte at `offset` came at `seconds`, no earlier than the bytes before it.
    void mark(std::size_t offset, double seconds);
    bool empty() const { return m_arrivals.empty(); }
    const std::vector<Arrival> &list() const { return m_arrivals; }

private:
    std::vector<Arrival> m_arrivals;
};

// Walks the bytes of a piece in order, each with when it came.
class ArrivalCursor {
public:
    explicit ArrivalCursor(const Arrivals &arrivals)
        : m_arrivals(arrivals.list())
    {
    }
    // When the byte at `offset` came, for offsets in rising order; 0 without arrivals.
    double at(std::size_t offset);

private:
    const std::vector<Arrival> &m_arrivals;
    std::size_t m_next = 0;
    double m_seconds = 0;
};

} // namespace brennwerk
