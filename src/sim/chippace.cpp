// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/chippace.h"

#include "sim/chipclock.h"

namespace {

constexpr double largestLagSeconds = 0.05;

} // namespace

ChipPace::ChipPace()
    : m_start(std::chrono::steady_clock::now())
{
}

double ChipPace::cycleDue(const ChipClock &clock, double currentCycle)
{
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    const double chipSeconds = clock.secondsAt(currentCycle);
    m_lag = wall - m_offset - chipSeconds;
    if (m_lag > largestLagSeconds)
        m_offset = wall - chipSeconds;
    return clock.cycleAt(wall - m_offset);
}
