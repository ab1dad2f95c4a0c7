// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: 0BSD

// Greets with one line at 9600 Bd 8N1 and then sends back every byte it receives.

#include "storedcalibration.h"

#include <avr/io.h>
#include <avr/pgmspace.h>
#include <stdint.h>

static const char greeting[] PROGMEM = "Brennwerk echo, 9600 Bd\r\n";

static void send(uint8_t value)
{
    while (!(UCSRA & (1 << UDRE))) {}
    UDR = value;
}

int main(void)
{
    applyStoredCalibration();
    UCSRA = 1 << U2X;
    UBRRL = 12;
    UCSRB = (1 << RXEN) | (1 << TXEN);

    for (const char *text = greeting; pgm_read_byte(text) != 0; ++text)
        send(pgm_read_byte(text));
    for (;;) {
        while (!(UCSRA & (1 << RXC))) {}
        send(UDR);
    }
}
