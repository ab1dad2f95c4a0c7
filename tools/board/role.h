// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "board/transmitter.h"

#include <cstdint>
#include <ostream>
#include <string>

// What the simulated board does with the bytes it receives. The board owns
// the line and the control channel; a role only reacts and queues its bytes.
class Role {
public:
    virtual ~Role() = default;

    // Called once, when the device is ready.
    virtual void start(Clock::time_point /*now*/, Transmitter & /*line*/) {}

    virtual void received(std::uint8_t byte, Clock::time_point now, Transmitter &line) = 0;

    // A control command the board does not handle itself. Lines for the
    // controller go to `reply`. Returns false for a command the role does not
    // know; throws std::runtime_error for a bad argument.
    virtual bool command(const std::string & /*name*/, const std::string & /*argument*/, Clock::time_point /*now*/,
                         Transmitter & /*line*/, std::ostream & /*reply*/)
    {
        return false;
    }

    // At exit: the files and the summary the role keeps. Throws
    // std::runtime_error when a file cannot be written.
    virtual void finish(std::ostream & /*log*/) {}
};
