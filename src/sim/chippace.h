// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>

class ChipClock;

// Keeps a chip in step with the wall clock from the moment it is made. A
// host that falls behind does not make the chip rush to catch up: time
// further behind than a twentieth of a second is given up.
class ChipPace {
public:
    // chipSeconds: the chip's time now.
    explicit ChipPace(double chipSeconds = 0);

    // The cycle the chip should have reached by now.
    double cycleDue(const ChipClock &clock, double currentCycle);
    // How far the chip lagged behind the wall clock at the last cycleDue,
    // and how much time was given up until then, in seconds.
    double lag() const { return m_lag; }
    double givenUp() const { return m_givenUp; }

private:
    std::chrono::steady_clock::time_point m_start;
    double m_chipStart;
    double m_givenUp = 0;
    double m_lag = 0;
};
