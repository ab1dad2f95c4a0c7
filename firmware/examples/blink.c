// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: 0BSD

// Blinks PB0: the pin changes every 250 ms (a 500 ms period).

#include "storedcalibration.h"

#include <avr/io.h>
#include <util/delay.h>

int main(void)
{
    applyStoredCalibration();
    DDRB = 1 << PB0;
    for (;;) {
        PORTB ^= 1 << PB0;
        _delay_ms(250);
    }
}
