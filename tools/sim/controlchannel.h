// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

class SimulatedChip;

// The line commands on standard input; each command is answered with one line.
//   t1 held|released     press or release the button T1
//   reset                reset the chip (the button stays as it is)
//   dump FILE            write the whole flash as Intel HEX
//   portb                port B output, direction, changes and the last interval
//   eeprom [ADDRESS]     one EEPROM byte, or all 128 in hex
//   stats                line and chip counters
//   pages                how often each page was written
//   quit                 end the simulation
class ControlChannel {
public:
    explicit ControlChannel(SimulatedChip &chip)
        : m_chip(chip)
    {
    }

    std::string handle(const std::string &line);
    bool quitRequested() const { return m_quit; }

private:
    SimulatedChip &m_chip;
    bool m_quit = false;
};
