// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "board/boardoptions.h"
#include "board/commandinput.h"
#include "board/devicelink.h"
#include "board/role.h"
#include "board/transmitter.h"
#include "common/pseudoterminal.h"
#include "core/system/signalpipe_unix.h"

#include <csignal>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

// The simulated board: a pseudo-terminal, the paced transmit line, a role
// that reacts to what comes in, and the control commands around them.
class Board {
public:
    Board(BoardOptions options, std::unique_ptr<Role> role);

    // Runs until 'quit', SIGINT, SIGTERM or SIGHUP; returns the exit status.
    int run();

private:
    int lineBaud() const;
    // The bytes as the other end reads them: see --strict-baud.
    std::vector<std::uint8_t> acrossTheLine(std::vector<std::uint8_t> bytes, bool fromBoard) const;
    void announce() const;
    void waitForEvents();
    void transmitDue(Clock::time_point now);
    void receive(Clock::time_point now);
    void execute(const std::string &line);
    void executeOrThrow(const std::string &name, const std::string &argument);
    void handleSignals();
    void hangUp(const std::string &reason);
    void writeReport() const;
    int finish();

    BoardOptions m_options;
    std::unique_ptr<Role> m_role;
    brennwerk::SignalPipe m_signals{SIGINT, SIGTERM, SIGHUP, SIGUSR1};
    std::optional<PseudoTerminal> m_terminal;
    std::optional<DeviceLink> m_link;
    std::optional<ControlFifo> m_fifo;
    std::vector<CommandInput> m_inputs;
    Transmitter m_transmitter;
    // Bytes whose time has come but which the pseudo-terminal has not taken yet.
    std::deque<std::uint8_t> m_unwritten;
    std::vector<std::uint8_t> m_received;
    bool m_quit = false;
};
