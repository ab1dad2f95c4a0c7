// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/chipclock.h"

#include <cmath>

double ChipClock::frequencyFor(std::uint8_t calibration)
{
    // Roughly the data sheet's shape: from about 4.6 MHz at 0 to three times
    // that at 127, divided by 8. Bit 7 of OSCCAL is not used on this chip.
    const double oscillatorHz = 4.6e6 * std::pow(3.0, (calibration & 0x7F) / 127.0);
    return oscillatorHz / 8;
}

ChipClock::ChipClock(std::uint8_t calibration)
    : m_calibration(calibration)
    , m_cyclesPerSecond(frequencyFor(calibration))
{
}

void ChipClock::setCalibration(std::uint8_t calibration, double atCycle)
{
    m_anchorSeconds = secondsAt(atCycle);
    m_anchorCycle = atCycle;
    m_calibration = calibration;
    m_cyclesPerSecond = frequencyFor(calibration);
}

double ChipClock::secondsAt(double cycle) const
{
    return m_anchorSeconds + (cycle - m_anchorCycle) / m_cyclesPerSecond;
}

double ChipClock::cycleAt(double seconds) const
{
    return m_anchorCycle + (seconds - m_anchorSeconds) * m_cyclesPerSecond;
}
