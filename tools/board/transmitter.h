// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

using Clock = std::chrono::steady_clock;

// The board's transmit line: bytes leave one after another, each taking the
// wire time of 10 bits (8N1) at the line speed of the moment it goes out.
// A byte is handed to the pseudo-terminal when its last bit would arrive;
// with a block size above 1, bytes go in blocks, each when its last byte
// would arrive, as a USB adapter delivers them.
class Transmitter {
public:
    // Gives the line speed in Bd; asked again for every byte.
    explicit Transmitter(std::function<int()> baud, std::size_t blockSize = 1);

    // Queues a byte that may start no earlier than readyAt.
    void send(std::uint8_t byte, Clock::time_point readyAt);

    // When the next byte is due, if one is queued.
    std::optional<Clock::time_point> nextDue() const;
    // Takes the bytes due by `now`, in order, and marks them as sent.
    std::deque<std::uint8_t> takeDue(Clock::time_point now);

private:
    struct Pending {
        std::uint8_t byte;
        Clock::time_point readyAt;
    };

    Clock::time_point dueOf(const Pending &pending, Clock::time_point lineFreeAt) const;
    // When the block at the front of the queue is due.
    Clock::time_point blockDue() const;

    std::function<int()> m_baud;
    std::size_t m_blockSize;
    std::deque<Pending> m_queue;
    Clock::time_point m_lineFreeAt{};
};
