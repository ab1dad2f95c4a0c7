// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

// The ATtiny2313's internal RC oscillator, 8 MHz divided by 8 (CKDIV8), as
// trimmed by OSCCAL. Maps the chip's clock cycles to the seconds of the world
// outside, so that everything the chip times (its UART, its delays) drifts
// with the calibration value.
class ChipClock {
public:
    // The CPU clock that firmware is built for.
    static constexpr double nominalHz = 1e6;
    // This chip's curve: about 0.9 % per step, 8 MHz near OSCCAL 64.
    static double frequencyFor(std::uint8_t calibration);

    explicit ChipClock(std::uint8_t calibration);

    void setCalibration(std::uint8_t calibration, double atCycle);
    std::uint8_t calibration() const { return m_calibration; }
    double cyclesPerSecond() const { return m_cyclesPerSecond; }

    double secondsAt(double cycle) const;
    double cycleAt(double seconds) const;

private:
    std::uint8_t m_calibration;
    double m_cyclesPerSecond;
    double m_anchorCycle = 0;
    double m_anchorSeconds = 0;
};
