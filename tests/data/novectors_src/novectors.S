// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

; The program behind novectors.hex: four instructions from address 0 and no
; vector table, so word 0 is "ldi", not the jump to the program's start that
; an upload moves behind the program to make room for the jump into the
; bootloader. Made with avr-gcc 5.4.0 (Debian 12):
;   avr-gcc -mmcu=attiny2313 -nostartfiles -o novectors.elf novectors.S
;   avr-objcopy -O ihex novectors.elf novectors.hex
#include <avr/io.h>

    .global main
main:
    ldi r16, 0xff
    out _SFR_IO_ADDR(DDRB), r16
    out _SFR_IO_ADDR(PORTB), r16
    rjmp main
