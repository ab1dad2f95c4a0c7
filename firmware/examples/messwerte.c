// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: 0BSD

// Sends two slowly changing values every 100 ms as a text line at 9600 Bd 8N1,
//   ms:1200 sinus:171 dreieck:12
// the time first, in milliseconds of the chip's own clock (Timer1), so that
// the page "Verlauf" can draw them over the board's time ("Zeit der Platine:
// erste Zahl in ms"). The sine repeats every 6.4 s, the triangle every 10 s.

#include "storedcalibration.h"

#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/pgmspace.h>
#include <stdint.h>
#include <stdlib.h>
#include <util/atomic.h>

enum {
    linePeriodMs = 100,
    triangleTop = 50,
};

// One period in 64 steps, 100 + 100 sin(2 pi k / 64), rounded.
static const uint8_t sine[64] PROGMEM = {
    100, 110, 120, 129, 138, 147, 156, 163, 171, 177, 183, 188, 192, 196, 198, 200,
    200, 200, 198, 196, 192, 188, 183, 177, 171, 163, 156, 147, 138, 129, 120, 110,
    100, 90,  80,  71,  62,  53,  44,  37,  29,  23,  17,  12,  8,   4,   2,   0,
    0,   0,   2,   4,   8,   12,  17,  23,  29,  37,  44,  53,  62,  71,  80,  90,
};

static volatile uint32_t milliseconds;

ISR(TIMER1_COMPA_vect)
{
    ++milliseconds;
}

// The interrupt may change the four bytes while they are read one by one.
static uint32_t now(void)
{
    uint32_t time;
    ATOMIC_BLOCK(ATOMIC_RESTORESTATE)
    {
        time = milliseconds;
    }
    return time;
}

static void send(char value)
{
    while (!(UCSRA & (1 << UDRE))) {
    }
    UDR = value;
}

static void sendText(const char *text)
{
    for (; pgm_read_byte(text) != 0; ++text)
        send(pgm_read_byte(text));
}

static void sendNumber(uint32_t value)
{
    char digits[11];
    ultoa(value, digits, 10);
    for (const char *digit = digits; *digit != 0; ++digit)
        send(*digit);
}

int main(void)
{
    applyStoredCalibration();
    UCSRA = 1 << U2X;
    UBRRL = 12;
    UCSRB = 1 << TXEN;
    // Counting to OCR1A at the CPU clock and starting again (CTC): one
    // interrupt each millisecond.
    OCR1A = F_CPU / 1000 - 1;
    TCCR1B = (1 << WGM12) | (1 << CS10);
    TIMSK = 1 << OCIE1A;
    sei();

    uint8_t step = 0;
    uint8_t triangle = 0;
    int8_t direction = 1;
    for (uint32_t due = 0;; due += linePeriodMs) {
        uint32_t time;
        while ((time = now()) < due) {
        }
        sendText(PSTR("ms:"));
        sendNumber(time);
        sendText(PSTR(" sinus:"));
        sendNumber(pgm_read_byte(&sine[step]));
        sendText(PSTR(" dreieck:"));
        sendNumber(triangle);
        sendText(PSTR("\r\n"));

        step = (step + 1) % 64;
        if (triangle == triangleTop)
            direction = -1;
        else if (triangle == 0)
            direction = 1;
        triangle += direction;
    }
}
