// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Oscillator calibration against the PC's probe byte. The PC sends 0x55 every
// 25 ms at 9600 Bd; a probe only arrives intact while the RC oscillator runs
// close enough to 8 MHz. Starting at the factory value, OSCCAL is searched
// outwards until a probe arrives intact, then the whole window of values that
// receive intact is measured and its middle is kept. The result goes to port B
// and to EEPROM address 127, and one byte (the value) answers the PC.

#include <avr/eeprom.h>
#include <avr/io.h>
#include <stdbool.h>
#include <stdint.h>
#include <util/delay.h>

enum {
    probe = 0x55,
    calibrationAddress = 127,
    highestCalibration = 127,
};

static void initialiseUart(void)
{
    UCSRA = 1 << U2X;
    UBRRL = 12;
    UCSRB = (1 << RXEN) | (1 << TXEN);
}

static void flushReceiver(void)
{
    while (UCSRA & (1 << RXC))
        (void)UDR;
}

static void send(uint8_t value)
{
    while (!(UCSRA & (1 << UDRE))) {}
    UDR = value;
}

// Large jumps of OSCCAL can upset the oscillator, so walk there.
static void setCalibration(uint8_t value)
{
    while (OSCCAL < value)
        ++OSCCAL;
    while (OSCCAL > value)
        --OSCCAL;
}

static bool probeIntact(void)
{
    while (!(UCSRA & (1 << RXC))) {}
    const uint8_t status = UCSRA;
    const uint8_t value = UDR;
    // A clock far off can split one probe into several characters; let them
    // pass so the next judgement sees a probe received at the next setting.
    _delay_ms(8);
    flushReceiver();
    return !(status & ((1 << FE) | (1 << DOR))) && value == probe;
}

static bool intactAt(int16_t calibration)
{
    if (calibration < 0 || calibration > highestCalibration)
        return false;
    setCalibration((uint8_t)calibration);
    return probeIntact();
}

static int16_t findWorkingCalibration(int16_t factory)
{
    for (;;) {
        for (int16_t distance = 0; distance <= highestCalibration; ++distance) {
            if (intactAt(factory + distance))
                return factory + distance;
            if (distance != 0 && intactAt(factory - distance))
                return factory - distance;
        }
    }
}

int main(void)
{
    const int16_t factory = OSCCAL;
    initialiseUart();

    const int16_t working = findWorkingCalibration(factory);
    int16_t highest = working;
    while (intactAt(highest + 1))
        ++highest;
    int16_t lowest = working;
    while (intactAt(lowest - 1))
        --lowest;
    const uint8_t calibration = (uint8_t)((lowest + highest) / 2);
    setCalibration(calibration);

    DDRB = 0xFF;
    PORTB = calibration;
    eeprom_update_byte((uint8_t *)calibrationAddress, calibration);
    send(calibration);

    for (;;)
        flushReceiver();
}
