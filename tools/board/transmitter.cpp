// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "board/transmitter.h"

#include <algorithm>

namespace {

// Schedules queued bytes on a simulated line. send() only appends, nextDue() tells when the front
// block is complete, and takeDue() removes the blocks whose time has come. They are linked by the
// moment the line becomes free: a byte starts at the later of that and its own ready time.
constexpr int bitsPerByte = 10;

} // namespace

Transmitter::Transmitter(std::function<int()> baud, std::size_t blockSize)
    : m_baud(std::move(baud))
    , m_blockSize(std::max<std::size_t>(1, blockSize))
{
}

void Transmitter::send(std::uint8_t byte, Clock::time_point readyAt)
{
    m_queue.push_back({byte, readyAt});
}

Clock::time_point Transmitter::dueOf(const Pending &pending, Clock::time_point lineFreeAt) const
{
    // The lower bound of 1 keeps a speed of 0 from dividing by zero. At 9600 Bd a byte takes
    // 1041666 ns.
    const int baud = std::max(1, m_baud());
    const auto wireTime = std::chrono::nanoseconds(1'000'000'000LL * bitsPerByte / baud);
    return std::max(pending.readyAt, lineFreeAt) + wireTime;
}

Clock::time_point Transmitter::blockDue() const
{
    auto lineFreeAt = m_lineFreeAt;
    // A queue shorter than a block counts as a whole block, so the last bytes do not wait for
    // more.
    const auto count = std::min(m_blockSize, m_queue.size());
    for (std::size_t i = 0; i < count; ++i)
        lineFreeAt = dueOf(m_queue[i], lineFreeAt);
    return lineFreeAt;
}

std::optional<Clock::time_point> Transmitter::nextDue() const
{
    if (m_queue.empty())
        return std::nullopt;
    return blockDue();
}

std::deque<std::uint8_t> Transmitter::takeDue(Clock::time_point now)
{
    std::deque<std::uint8_t> due;
    while (!m_queue.empty()) {
        const auto at = blockDue();
        if (at > now)
            break;
        // The schedule, not the moment of writing, sets the line free, so a
        // late wake-up does not slow the average rate.
        m_lineFreeAt = at;
        // This must be the same count that blockDue() used, or bytes would leave without their
        // wire time.
        const auto count = std::min(m_blockSize, m_queue.size());
        for (std::size_t i = 0; i < count; ++i) {
            due.push_back(m_queue.front().byte);
            m_queue.pop_front();
        }
    }
    return due;
}
