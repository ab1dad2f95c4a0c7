// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: 0BSD

#pragma once

#include <avr/eeprom.h>
#include <avr/io.h>

// Taktfinder leaves the calibration it found at EEPROM address 127; an erased
// cell (0xFF) means none was found and the factory value stays.
static inline void applyStoredCalibration(void)
{
    const uint8_t calibration = eeprom_read_byte((const uint8_t *)127);
    if (calibration != 0xFF)
        OSCCAL = calibration;
}
