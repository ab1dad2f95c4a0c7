// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sim/serialwire.h"

#include <sim_avr.h>
#include <sim_irq.h>

class PcSide;
class SimulatedChip;
struct avr_uart_t;

// Connects the chip's UART to the PC's end of the line. Bytes travel in both
// directions at the frame time of the line speeds the two ends set (the PC's
// on its side, the chip's in UBRR, U2X and OSCCAL), and the chip loses a
// character the way its UART does when two unread ones already wait.
class UartBridge {
public:
    UartBridge(SimulatedChip &chip, PcSide &pc);
    UartBridge(const UartBridge &) = delete;
    UartBridge &operator=(const UartBridge &) = delete;

    // Takes bytes the PC sent, as far as the line ahead has room for them.
    void takeFromPc();
    // True while the line to the chip can take more bytes from the PC.
    bool wantsPcInput() const;
    // After a reset of the chip: both lines idle, nothing in flight.
    void restart();

private:
    static void chipSent(avr_irq_t *irq, std::uint32_t value, void *parameter);
    static void controlWritten(avr_t *avr, avr_io_addr_t address, std::uint8_t value, void *parameter);
    static avr_cycle_count_t chipReceiverDue(avr_t *avr, avr_cycle_count_t when, void *parameter);
    static avr_cycle_count_t pcReceiverDue(avr_t *avr, avr_cycle_count_t when, void *parameter);

    void scheduleChipReceiver();
    void schedulePcReceiver();
    void deliverToChip(const ReceivedCharacter &character);
    void useRealFrameTime();
    double now() const;
    double chipBitTime() const;
    double chipSampleOffset() const;
    double pcBitTime() const;

    SimulatedChip &m_chip;
    PcSide &m_pc;
    avr_uart_t *m_uart = nullptr;
    SerialWire m_toChip;
    SerialWire m_toPc;
};
