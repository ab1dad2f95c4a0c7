// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sim/pcside.h"

class PseudoTerminal;

// The PC behind the master side of a pseudo-terminal: what the program
// writes to its port reaches the chip, and the chip's bytes are read there.
class TerminalSide final : public PcSide {
public:
    explicit TerminalSide(PseudoTerminal &terminal);

    int baud() const override;
    std::optional<std::uint8_t> takeSent() override;
    bool deliver(std::uint8_t byte) override;

private:
    PseudoTerminal &m_terminal;
};
