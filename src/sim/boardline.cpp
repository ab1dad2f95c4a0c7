// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/boardline.h"

#include <algorithm>
#include <chrono>

namespace {

// A PC's serial driver holds this much each way.
constexpr std::size_t queueBytes = 4096;
// How long a send may find no room before the rest is dropped.
constexpr double sendTimeoutMs = 1000;
// A start bit, eight data bits and a stop bit: 9600 Bd carry 960 bytes a second.
constexpr double bitsPerFrame = 10;

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

std::optional<std::uint8_t> BoardLine::takeSent()
{
    const std::lock_guard lock(m_mutex);
    if (m_toBoard.empty())
        return std::nullopt;
    const std::uint8_t byte = m_toBoard.front();
    m_toBoard.pop_front();
    // A send() that found the queue full sleeps on this and can now go on.
    m_room.wake();
    return byte;
}

bool BoardLine::deliver(std::uint8_t byte)
{
    {
        const std::lock_guard lock(m_mutex);
        // A byte refused here is not kept for a later try. The limit keeps a port that never reads
        // from growing the queue without end.
        if (!m_attached || m_fromBoard.size() >= queueBytes)
            return false;
        m_fromBoard.push_back(byte);
    }
    m_arrived.wake();
    return true;
}

void BoardLine::dropSent(double seconds)
{
    const std::lock_guard lock(m_mutex);
    if (m_toBoard.empty()) {
        // With nothing waiting, the fraction saved up is forgotten, so idle time does not count
        // against bytes sent later.
        m_dropped = 0;
        return;
    }
    // At 9600 Bd a slice of 1 ms is worth 0.96 bytes: the first call drops none, the second drops
    // one and carries 0.92 over. A speed of 0, not yet set, counts as 1 Bd, so the queue still
    // drains.
    m_dropped += seconds * std::max(m_baud.load(), 1) / bitsPerFrame;
    const auto count = std::min(m_toBoard.size(), static_cast<std::size_t>(m_dropped));
    m_toBoard.erase(m_toBoard.begin(), m_toBoard.begin() + static_cast<std::ptrdiff_t>(count));
    m_dropped -= static_cast<double>(count);
    if (count > 0)
        m_room.wake();
}

bool BoardLine::attach()
{
    const std::lock_guard lock(m_mutex);
    if (m_attached)
        return false;
    m_attached = true;
    return true;
}

void BoardLine::detach()
{
    const std::lock_guard lock(m_mutex);
    // Under the same lock as the clearing, so that deliver() cannot put a byte into the emptied
    // queue for the next port to find.
    m_attached = false;
    m_toBoard.clear();
    m_fromBoard.clear();
}

std::size_t BoardLine::send(const std::uint8_t *bytes, std::size_t count, const brennwerk::LineWake *stop)
{
    std::size_t taken = 0;
    auto lastTaken = std::chrono::steady_clock::now();
    while (taken < count) {
        // Cleared before the queue is looked at: room made after the look sets it again and ends
        // the sleep below. Cleared later, that wake would be lost.
        m_room.clear();
        {
            const std::lock_guard lock(m_mutex);
            const std::size_t room = queueBytes - std::min(queueBytes, m_toBoard.size());
            const std::size_t now = std::min(room, count - taken);
            m_toBoard.insert(m_toBoard.end(), bytes + taken, bytes + taken + now);
            taken += now;
            // Progress starts the second anew, so a long send may take much longer in all, as long
            // as the board keeps taking bytes.
            if (now > 0)
                lastTaken = std::chrono::steady_clock::now();
        }
        if (taken > 0)
            m_sent.wake();
        // Looked at only after a round of queueing, so even a stopped send may have handed over
        // bytes, and the count returned includes them.
        if (taken == count || (stop && stop->woken()))
            break;
        const double left = sendTimeoutMs - millisecondsSince(lastTaken);
        if (left <= 0)
            break;
        m_room.sleep(left, stop);
    }
    return taken;
}

std::size_t BoardLine::waiting() const
{
    const std::lock_guard lock(m_mutex);
    return m_fromBoard.size();
}

std::optional<std::uint8_t> BoardLine::receive(double milliseconds)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        m_arrived.clear();
        {
            const std::lock_guard lock(m_mutex);
            if (!m_fromBoard.empty()) {
                const std::uint8_t byte = m_fromBoard.front();
                m_fromBoard.pop_front();
                return byte;
            }
        }
        // Measured from the call's start, so a wake that brings no byte does not lengthen the
        // wait. With 0 milliseconds the queue is still looked at once.
        const double left = milliseconds - millisecondsSince(start);
        if (left <= 0)
            return std::nullopt;
        m_arrived.sleep(left);
    }
}

void BoardLine::waitForInput(double milliseconds, const brennwerk::LineWake *wake) const
{
    // Cleared before the look, as in receive(), so that a byte arriving in between still ends the
    // sleep.
    m_arrived.clear();
    if (waiting() > 0)
        return;
    m_arrived.sleep(milliseconds, wake);
}
