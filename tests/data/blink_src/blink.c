/* Blinks an LED on PB0 of an ATtiny2313 from a timer interrupt and sends a
   greeting on the UART: small, but with a vector table, code and flash data. */
#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/pgmspace.h>

static const char greeting[] PROGMEM = "Hallo vom ATtiny2313\r\n";
static volatile unsigned char ticks;

ISR(TIMER0_OVF_vect)
{
    if (++ticks >= 15) {
        ticks = 0;
        PORTB ^= _BV(PB0);
    }
}

static void send(char c)
{
    while (!(UCSRA & _BV(UDRE)))
        ;
    UDR = c;
}

int main(void)
{
    DDRB = _BV(PB0);
    UBRRL = 25; /* 9600 Bd at 4 MHz */
    UCSRB = _BV(TXEN);
    TCCR0B = _BV(CS02) | _BV(CS00);
    TIMSK = _BV(TOIE0);
    sei();
    for (const char *p = greeting; pgm_read_byte(p); ++p)
        send(pgm_read_byte(p));
    for (;;)
        ;
}
