// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/uartbridge.h"

#include "sim/pcside.h"
#include "sim/simulatedchip.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include <avr_uart.h>
#include <sim_cycle_timers.h>
#include <sim_interrupts.h>
#include <sim_regbit.h>

namespace {

constexpr double defaultPcBaud = 9600;
constexpr double pcSampleOffset = 0.5;
// How far ahead of the simulation the PC's bytes are taken, in frames; the
// rest waits on the PC's side as in its transmit buffer.
constexpr double lookaheadFrames = 2;

avr_uart_t *findUart(avr_t *avr)
{
    for (avr_io_t *port = avr->io_port; port; port = port->next)
        if (std::strcmp(port->kind, "uart") == 0)
            return reinterpret_cast<avr_uart_t *>(port);
    throw std::runtime_error("simavr core without a UART");
}

int unreadCharacters(const avr_uart_t &uart)
{
    return ((uart.input.write + uart_fifo_fifo_size) - uart.input.read) & (uart_fifo_fifo_size - 1);
}

} // namespace

UartBridge::UartBridge(SimulatedChip &chip, PcSide &pc)
    : m_chip(chip)
    , m_pc(pc)
    , m_uart(findUart(chip.avr()))
{
    avr_irq_register_notify(m_uart->io.irq + UART_IRQ_OUTPUT, chipSent, this);
    avr_register_io_write(chip.avr(), m_uart->txen.reg, controlWritten, this);
    restart();
}

double UartBridge::now() const
{
    return static_cast<double>(m_chip.avr()->cycle);
}

double UartBridge::chipBitTime() const
{
    avr_t *avr = m_chip.avr();
    const unsigned divider = avr_regbit_get(avr, m_uart->ubrrl) | (avr_regbit_get(avr, m_uart->ubrrh) << 8);
    return (divider + 1) * (avr_regbit_get(avr, m_uart->u2x) ? 8.0 : 16.0);
}

double UartBridge::chipSampleOffset() const
{
    // The majority vote over the middle samples: 8 to 10 of 16, or 4 to 6 of 8.
    return avr_regbit_get(m_chip.avr(), m_uart->u2x) ? 5.0 / 8 : 9.0 / 16;
}

double UartBridge::pcBitTime() const
{
    const int baud = m_pc.baud();
    return m_chip.clock().cyclesPerSecond() / (baud > 0 ? baud : defaultPcBaud);
}

void UartBridge::restart()
{
    m_toChip.clear(now());
    m_toPc.clear(now());
}

bool UartBridge::wantsPcInput() const
{
    return m_toChip.busyUntil() < now() + lookaheadFrames * 10 * pcBitTime();
}

void UartBridge::takeFromPc()
{
    while (wantsPcInput()) {
        const auto byte = m_pc.takeSent();
        if (!byte)
            return;
        m_toChip.send(now(), pcBitTime(), *byte, 1);
        scheduleChipReceiver();
    }
}

void UartBridge::scheduleChipReceiver()
{
    const auto due = m_toChip.nextCompletion(chipBitTime(), chipSampleOffset());
    if (!due)
        return;
    const double delay = std::max(1.0, std::ceil(*due - now()));
    avr_cycle_timer_register(m_chip.avr(), static_cast<avr_cycle_count_t>(delay), chipReceiverDue, this);
}

avr_cycle_count_t UartBridge::chipReceiverDue(avr_t *, avr_cycle_count_t, void *parameter)
{
    auto &bridge = *static_cast<UartBridge *>(parameter);
    if (const auto character = bridge.m_toChip.receive(bridge.chipBitTime(), bridge.chipSampleOffset()))
        bridge.deliverToChip(*character);
    bridge.scheduleChipReceiver();
    return 0;
}

void UartBridge::deliverToChip(const ReceivedCharacter &character)
{
    avr_t *avr = m_chip.avr();
    ChipStatistics &statistics = m_chip.statistics();
    if (!avr_regbit_get(avr, m_uart->rxen)) {
        ++statistics.receiverOff;
        return;
    }
    // The chip holds two received characters; the third one in the shift
    // register is lost when it completes before either is read.
    if (unreadCharacters(*m_uart) >= 2) {
        ++statistics.overruns;
        avr_regbit_set(avr, m_uart->dor);
        return;
    }
    useRealFrameTime();
    if (character.framingError)
        ++statistics.framingErrors;
    ++statistics.toChip;
    avr_raise_irq(m_uart->io.irq + UART_IRQ_INPUT, character.value | (character.framingError ? UART_INPUT_FE : 0));
    // simavr would raise RXC a whole frame later; the character is complete now.
    if (!avr_regbit_get(avr, m_uart->rxc.raised)) {
        m_uart->rxc_raise_time = avr->cycle;
        m_uart->rx_cnt = 0;
    }
    avr_raise_interrupt(avr, &m_uart->rxc);
}

void UartBridge::controlWritten(avr_t *avr, avr_io_addr_t, std::uint8_t, void *parameter)
{
    // simavr clears UDRE when the transmitter is switched off and leaves it
    // clear when it is switched on again; the chip's empty transmit buffer
    // reads UDRE = 1, which a program that polls UDRE waits for.
    avr_uart_t &uart = *static_cast<UartBridge *>(parameter)->m_uart;
    if (avr_regbit_get(avr, uart.txen) && uart.tx_cnt == 0 && !avr_regbit_get(avr, uart.udrc.raised))
        avr_raise_interrupt(avr, &uart.udrc);
}

void UartBridge::useRealFrameTime()
{
    // simavr counts a parity bit into every frame; 8N1 has ten bits.
    const int stopBits = 1 + avr_regbit_get(m_chip.avr(), m_uart->usbs);
    m_uart->cycles_per_byte = static_cast<avr_cycle_count_t>(chipBitTime() * (1 + 8 + stopBits));
}

void UartBridge::chipSent(avr_irq_t *, std::uint32_t value, void *parameter)
{
    auto &bridge = *static_cast<UartBridge *>(parameter);
    // Runs before simavr times the transmitter with this value.
    bridge.useRealFrameTime();
    const int stopBits = 1 + avr_regbit_get(bridge.m_chip.avr(), bridge.m_uart->usbs);
    bridge.m_toPc.send(bridge.now(), bridge.chipBitTime(), static_cast<std::uint8_t>(value), stopBits);
    bridge.schedulePcReceiver();
}

void UartBridge::schedulePcReceiver()
{
    const auto due = m_toPc.nextCompletion(pcBitTime(), pcSampleOffset);
    if (!due)
        return;
    const double delay = std::max(1.0, std::ceil(*due - now()));
    avr_cycle_timer_register(m_chip.avr(), static_cast<avr_cycle_count_t>(delay), pcReceiverDue, this);
}

avr_cycle_count_t UartBridge::pcReceiverDue(avr_t *, avr_cycle_count_t, void *parameter)
{
    auto &bridge = *static_cast<UartBridge *>(parameter);
    if (const auto character = bridge.m_toPc.receive(bridge.pcBitTime(), pcSampleOffset)) {
        // A PC's serial driver hands a character with a framing error on as 0.
        const std::uint8_t byte = character->framingError ? 0 : character->value;
        if (bridge.m_pc.deliver(byte))
            ++bridge.m_chip.statistics().fromChip;
        else
            ++bridge.m_chip.statistics().lostToTerminal;
    }
    bridge.schedulePcReceiver();
    return 0;
}
