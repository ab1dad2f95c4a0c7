// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "serial/linewake.h"

#include <cmath>
#include <stdexcept>
#include <windows.h>

namespace brennwerk {

namespace {

// Keeps the wake as a manual-reset event, stored as an integer and turned back into a HANDLE for
// each call. Waiting does not reset it, so one wake() ends every sleep on it until clear().
HANDLE eventOf(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

LineWake::LineWake()
    : m_handle(reinterpret_cast<std::intptr_t>(CreateEventW(nullptr, TRUE, FALSE, nullptr)))
{
    if (!m_handle)
        throw std::runtime_error("CreateEvent failed");
}

LineWake::~LineWake()
{
    CloseHandle(eventOf(m_handle));
}

void LineWake::wake()
{
    SetEvent(eventOf(m_handle));
}

void LineWake::clear()
{
    ResetEvent(eventOf(m_handle));
}

bool LineWake::woken() const
{
    return WaitForSingleObject(eventOf(m_handle), 0) == WAIT_OBJECT_0;
}

void LineWake::sleep(double milliseconds) const
{
    sleep(milliseconds, nullptr);
}

void LineWake::sleep(double milliseconds, const LineWake *also) const
{
    // The system waits in whole milliseconds: 2.5 becomes 3.
    const DWORD limit = milliseconds < 0 ? INFINITE : static_cast<DWORD>(std::lround(milliseconds));
    // The null entry stays outside the count passed on, as the wait would fail on it.
    const HANDLE events[2] = {eventOf(m_handle), also ? eventOf(also->m_handle) : nullptr};
    WaitForMultipleObjects(also ? 2 : 1, events, FALSE, limit);
}

} // namespace brennwerk
