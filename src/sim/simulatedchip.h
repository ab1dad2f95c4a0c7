// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sim/chipclock.h"
#include "sim/chipstatistics.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <avr_flash.h>
#include <sim_avr.h>

// An ATtiny2313 in simavr with what its core lacks for our board: SPM
// self-programming with the chip's page erase and write times, an RC
// oscillator trimmed by OSCCAL, and the button T1 on PD2 (to ground).
class SimulatedChip {
public:
    static constexpr int flashBytes = 2048;
    static constexpr int pageBytes = 32;
    static constexpr int eepromBytes = 128;

    explicit SimulatedChip(std::uint8_t factoryCalibration);
    ~SimulatedChip();
    SimulatedChip(const SimulatedChip &) = delete;
    SimulatedChip &operator=(const SimulatedChip &) = delete;

    avr_t *avr() const { return m_avr; }
    const ChipClock &clock() const { return m_clock; }
    ChipStatistics &statistics() { return m_statistics; }

    void loadFlash(std::uint32_t byteAddress, const std::vector<std::uint8_t> &bytes);
    void loadEeprom(const std::vector<std::uint8_t> &bytes);
    std::vector<std::uint8_t> flash() const;
    std::vector<std::uint8_t> eeprom() const;
    std::uint8_t portB() const;
    std::uint8_t directionB() const;
    std::string state() const;

    void setButtonHeld(bool held);
    bool buttonHeld() const { return m_buttonHeld; }
    // The OSCCAL value the chip loads at its next reset.
    void setFactoryCalibration(std::uint8_t calibration) { m_factoryCalibration = calibration; }

    void reset();
    // Called after every reset of the chip, also one the firmware caused.
    void onReset(std::function<void()> handler) { m_resetHandler = std::move(handler); }
    // Called whenever port B's output changes, also when a reset clears it
    // (seconds: the chip's time).
    using PortBHandler = std::function<void(std::uint8_t before, std::uint8_t after, double seconds)>;
    void onPortBChange(PortBHandler handler) { m_portBHandler = std::move(handler); }

    // Runs the chip up to the given cycle.
    void runUntil(double cycle);

private:
    static SimulatedChip &of(avr_t *avr);
    static void mcuReset(avr_t *avr);
    static int selfProgram(avr_io_t *port, std::uint32_t control, void *parameter);
    static void calibrationWritten(avr_t *avr, avr_io_addr_t address, std::uint8_t value, void *parameter);
    static void programControlWritten(avr_t *avr, avr_io_addr_t address, std::uint8_t value, void *parameter);
    static void portBWritten(avr_irq_t *irq, std::uint32_t value, void *parameter);

    void clearPageBuffer();
    void afterReset();
    void driveButton();

    avr_t *m_avr = nullptr;
    avr_flash_t m_selfProgramming{};
    int (*m_simavrSelfProgram)(avr_io_t *, std::uint32_t, void *) = nullptr;
    void (*m_mcuReset)(avr_t *) = nullptr;
    std::uint8_t m_factoryCalibration;
    ChipClock m_clock;
    ChipStatistics m_statistics;
    bool m_buttonHeld = false;
    bool m_resetPending = false;
    std::uint8_t m_lastPortB = 0;
    std::function<void()> m_resetHandler;
    PortBHandler m_portBHandler;
};
