// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "board/bootloaderrole.h"
#include "board/calibrationrole.h"
#include "board/sendrole.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

enum class RoleKind { Echo, Send, Bootloader, Calibration };

struct BoardOptions {
    RoleKind role = RoleKind::Echo;
    int baud = 9600;
    bool followSlaveBaud = false;
    // Bytes cross the line intact only while the program's side runs at `baud`.
    bool strictBaud = false;
    std::string pathFile;
    std::string link;
    std::string controlFifo;
    std::string reportFile;
    // After this many received bytes the board pulls its cable.
    std::optional<std::size_t> hangupAfter;
    // Bytes handed to the pseudo-terminal at a time.
    std::size_t blockSize = 1;

    SendOptions send;
    BootloaderOptions bootloader;
    CalibrationOptions calibration;

    bool helpWanted = false;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws UsageError for an unknown option, a bad value or options that do
// not fit the chosen role.
BoardOptions parseBoardOptions(int argc, char **argv);

const char *boardHelpText();
