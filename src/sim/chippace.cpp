// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/chippace.h"

#include "sim/chipclock.h"

namespace {

// Turns the wall time since construction, less the time given up, into the cycle the chip is due
// to reach. A lag up to this limit is left for the chip to catch up; a larger one moves all later
// due times back.
constexpr double largestLagSeconds = 0.05;

} // namespace

ChipPace::ChipPace(double chipSeconds)
    : m_start(std::chrono::steady_clock::now())
    , m_chipStart(chipSeconds)
{
}

double ChipPace::cycleDue(const ChipClock &clock, double currentCycle)
{
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    const double due = m_chipStart + wall - m_givenUp;
    m_lag = due - clock.secondsAt(currentCycle);
    if (m_lag <= largestLagSeconds)
        return clock.cycleAt(due);
    // At 80 ms behind, 0.08 s is written off and the chip stays where it is; the next call counts
    // only from here.
    m_givenUp += m_lag;
    return currentCycle;
}
