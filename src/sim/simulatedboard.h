// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "serial/linewake.h"
#include "sim/finesleeps.h"
#include "sim/pinlevels.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class BoardLine;
class SimulatedChip;

// Our board with the simulated ATtiny2313, run on a thread of its own in
// step with the wall clock: its power switch, the button T1, the eight LEDs
// on port B, the cable to the PC and the chip's memories. Every call is
// made from any thread and returns at once; what concerns the chip is done
// on its thread in the order asked.
class SimulatedBoard {
public:
    static constexpr std::uint8_t defaultFactoryCalibration = 66;

    struct Memory {
        std::vector<std::uint8_t> flash;  // 2048 bytes; the bootloader's pages are always ours
        std::vector<std::uint8_t> eeprom; // 128 bytes
    };
    // As a new chip comes: erased but for our bootloader.
    static Memory erasedMemory();

    struct Setup {
        Memory memory = erasedMemory();
        std::uint8_t factoryCalibration = defaultFactoryCalibration;
        bool powered = true;
        bool buttonHeld = false;
    };
    // Throws std::runtime_error when simavr has no ATtiny2313.
    explicit SimulatedBoard(const Setup &setup);
    ~SimulatedBoard();
    SimulatedBoard(const SimulatedBoard &) = delete;
    SimulatedBoard &operator=(const SimulatedBoard &) = delete;

    // The cable to the PC, for the device a port opens on the board.
    std::shared_ptr<BoardLine> line() const { return m_line; }

    // Switched on, the chip starts from its reset: the bootloader runs when
    // T1 is held then, else the program.
    void setPowered(bool on);
    bool powered() const;
    void setButtonHeld(bool held);
    bool buttonHeld() const;
    // The OSCCAL value the chip loads at every reset, from the next one on.
    void setFactoryCalibration(std::uint8_t calibration);
    std::uint8_t factoryCalibration() const;
    // Starts anew with an erased chip, as after erasedMemory().
    void erase();

    // Each LED's mean level (0 off to 1 fully lit) since the last call.
    std::array<double, 8> takeLedLevels();
    // Characters the chip received and sent so far.
    struct Traffic {
        std::uint64_t received = 0;
        std::uint64_t sent = 0;
    };
    Traffic traffic() const;
    // The chip's memories, and a number that grows with every change of them.
    Memory memory() const;
    std::uint64_t memoryVersion() const;
    // The chip's own time, and how it kept pace: the largest lag behind
    // the wall clock seen and the time given up, in seconds.
    struct Timing {
        double chipSeconds = 0;
        double largestLag = 0;
        double givenUp = 0;
    };
    Timing timing() const;

private:
    struct Pin {
        SimulatedBoard *board;
        int number;
    };
    using Command = std::function<void()>;

    void ask(Command command);
    void run();
    void switchOn();
    void publish(bool memoryMayHaveChanged);
    double chipSeconds() const;
    static void pinChanged(struct avr_irq_t *irq, std::uint32_t value, void *parameter);
    static void directionChanged(struct avr_irq_t *irq, std::uint32_t value, void *parameter);

    // For as long as the chip runs.
    FineSleeps m_fineSleeps;
    std::shared_ptr<BoardLine> m_line;
    // Only on the chip's thread.
    std::unique_ptr<SimulatedChip> m_chip;
    std::array<Pin, 8> m_pins;
    std::uint8_t m_pinValues = 0;
    PinLevels m_levels;
    std::uint64_t m_pagesPublished = 0;
    bool m_flashReplaced = false;
    std::vector<std::uint8_t> m_eepromPublished;

    mutable std::mutex m_mutex;
    std::deque<Command> m_commands;
    bool m_quit = false;
    brennwerk::LineWake m_asked;
    bool m_powered;
    bool m_buttonHeld;
    std::uint8_t m_factoryCalibration;
    PinLevels::Span m_ledSpan;
    std::array<bool, 8> m_ledsNow{};
    Traffic m_traffic;
    Memory m_memory;
    std::uint64_t m_memoryVersion = 0;
    Timing m_timing;

    std::thread m_thread;
};
