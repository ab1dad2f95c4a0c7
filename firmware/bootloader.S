// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

; Serial bootloader for the ATtiny2313, 1 MHz (internal 8 MHz RC, CKDIV8),
; 9600 Bd 8N1 with U2X. Lives in the top 160 bytes of flash (word 944).
;
; T1 (PD2 to ground, internal pull-up) held at reset: talk to the PC.
;   0                  -> 105
;   201, AH, AL, 16 x (low, high)   each byte echoed; the page at byte
;                         address AH:AL is erased and written, then one more
;                         byte: 0 when written, 255 when refused (own pages)
;   203                -> 11, then the program is started
; T1 released: the program is started at once, through the jump in word 943.

#include <avr/io.h>

#define PROGRAM_START 943
#define OWN_START_BYTE 0x0760

    .section .bootloader, "ax"
    .global bootloader
bootloader:
    sbi     _SFR_IO_ADDR(PORTD), PD2
    nop                                 ; let the pull-up reach the input synchroniser
    sbic    _SFR_IO_ADDR(PIND), PD2
    rjmp    start_program

    ; U2X before UBRR: 1 MHz / (8 * (12 + 1)) = 9615 Bd, 0.2 % off
    ldi     r16, (1 << U2X)
    out     _SFR_IO_ADDR(UCSRA), r16
    ldi     r16, 12
    out     _SFR_IO_ADDR(UBRRL), r16
    ldi     r16, (1 << RXEN) | (1 << TXEN)
    out     _SFR_IO_ADDR(UCSRB), r16

command:
    rcall   receive
    tst     r16
    brne    1f
    ldi     r16, 105
    rcall   send
    rjmp    command
1:  cpi     r16, 201
    breq    page
    cpi     r16, 203
    brne    command

    sbi     _SFR_IO_ADDR(UCSRA), TXC    ; writing one clears it
    ldi     r16, 11
    rcall   send
2:  sbis    _SFR_IO_ADDR(UCSRA), TXC
    rjmp    2b
    clr     r16
    out     _SFR_IO_ADDR(UCSRB), r16    ; the program gets the UART switched off, as after reset
start_program:
    cbi     _SFR_IO_ADDR(PORTD), PD2
    rjmp    bootloader - 2              ; word 943

page:
    rcall   receive
    mov     r31, r16
    rcall   receive
    mov     r30, r16
    ldi     r17, 16
word:
    rcall   receive
    mov     r0, r16
    rcall   send
    rcall   receive
    mov     r1, r16
    rcall   send
    ldi     r18, (1 << SELFPRGEN)
    rcall   store
    adiw    r30, 2
    dec     r17
    brne    word

    sbiw    r30, 32
    ldi     r16, 255
    cpi     r30, lo8(OWN_START_BYTE)
    ldi     r18, hi8(OWN_START_BYTE)
    cpc     r31, r18
    brsh    refuse
    ldi     r18, (1 << PGERS) | (1 << SELFPRGEN)
    rcall   store
    clr     r16
    ldi     r18, (1 << PGWRT) | (1 << SELFPRGEN)
    rjmp    3f
refuse:
    ldi     r18, (1 << CTPB)            ; drop the filled buffer, program nothing
3:  rcall   store
    rcall   send
    rjmp    command

; SPM must follow the SPMCSR write within four cycles; the CPU halts
; during page erase and write.
store:
    out     _SFR_IO_ADDR(SPMCSR), r18
    spm
    ret

receive:
    sbis    _SFR_IO_ADDR(UCSRA), RXC
    rjmp    receive
    in      r16, _SFR_IO_ADDR(UDR)
    ret

send:
    sbis    _SFR_IO_ADDR(UCSRA), UDRE
    rjmp    send
    out     _SFR_IO_ADDR(UDR), r16
    ret
