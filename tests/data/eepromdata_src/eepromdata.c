// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program behind eepromdata.hex: a value in the EEPROM section, so that
// avr-objcopy writes an extended address record 0x0081 and data at 0x810000.
// Made with avr-gcc 5.4.0 (Debian 12):
//   avr-gcc -mmcu=attiny2313 -Os -o eepromdata.elf eepromdata.c
//   avr-objcopy -O ihex eepromdata.elf eepromdata.hex
#include <avr/eeprom.h>
#include <avr/io.h>

// Lands in the .eeprom section, which avr-objcopy writes at 0x810000.
uint8_t EEMEM storedPattern = 0x2A;

int main(void)
{
    DDRB = 0xFF;
    for (;;)
        PORTB = eeprom_read_byte(&storedPattern);
}
