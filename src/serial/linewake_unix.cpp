// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "serial/linewake.h"

#include "serial/timespan_unix.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>

namespace brennwerk {

// Keeps the wake as an eventfd's counter, where anything above zero means set. Polling does not
// use the count up, so one wake() ends the sleeps of all threads on it until clear() reads it back
// to zero.
LineWake::LineWake()
    : m_handle(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (m_handle < 0)
        throw std::runtime_error("eventfd failed");
}

LineWake::~LineWake()
{
    ::close(static_cast<int>(m_handle));
}

void LineWake::wake()
{
    const std::uint64_t one = 1;
    // A full counter is still set: nothing is lost when the write fails.
    [[maybe_unused]] const auto written = ::write(static_cast<int>(m_handle), &one, sizeof one);
}

void LineWake::clear()
{
    // One read takes the whole count, so a single clear undoes several wakes; at zero,
    // EFD_NONBLOCK makes it return at once.
    std::uint64_t count = 0;
    [[maybe_unused]] const auto read = ::read(static_cast<int>(m_handle), &count, sizeof count);
}

bool LineWake::woken() const
{
    pollfd set{static_cast<int>(m_handle), POLLIN, 0};
    return ::poll(&set, 1, 0) > 0;
}

void LineWake::sleep(double milliseconds) const
{
    sleep(milliseconds, nullptr);
}

void LineWake::sleep(double milliseconds, const LineWake *also) const
{
    // poll skips an entry whose descriptor is negative.
    pollfd set[2]
        = {{static_cast<int>(m_handle), POLLIN, 0}, {also ? static_cast<int>(also->m_handle) : -1, POLLIN, 0}};
    if (milliseconds < 0) {
        // A signal must not end a sleep without limit.
        while (::poll(set, 2, -1) < 0 && errno == EINTR) {}
        return;
    }
    const timespec limit = timespanOf(milliseconds);
    ::ppoll(set, 2, &limit, nullptr);
}

} // namespace brennwerk
