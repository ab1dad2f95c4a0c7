// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/bootloader/bootloadertransfer.h"
#include "serial/porttable.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace brennwerk {

// Exit codes of brennwerk-upload.
enum UploadExitCode : int {
    exitVerified = 0,       // every page confirmed, end command answered
    exitTransferFailed = 1, // the board did not confirm the upload
    exitUsage = 2,          // wrong command line
    exitFileFailed = 3,     // HEX file unreadable or not convertible
    exitPortFailed = 4,     // the port cannot be opened, or its device went away
};

struct UploadOutcome {
    int exitCode = exitTransferFailed;
    std::string message; // one line for the user; empty after a verified upload
    // What to do next when no bootloader answered; empty otherwise.
    std::string advice;
    TransferResult transfer;
};

// The device a port argument names: a number, or COM and a number as the
// window names the port (in any case), reaches what that port of the table
// reaches (one beyond the table's the platform's port of that number),
// anything else is a device path. Empty for a number below 1.
std::string deviceOfArgument(const PortTable &ports, const std::string &argument);

// Port n leads where it leads in the window: the settings file's
// "Schnittstellen", else an adapter present, else the platform's port.
PortTable::DeviceMap settingsDeviceMap();

// One line per numbered port: its number, its device and whether that is
// there as a serial port, or what stands there instead.
void listPorts(std::ostream &out, const PortTable &ports);

// Converts the HEX file into the table as the window does; the message for
// the user when that fails.
std::optional<std::string> convertHexFile(const std::string &hexFile, FlashTable &table);

// Transfers a converted table to the bootloader behind the port at 9600 Bd,
// as the window does; `events` hears of its course. Every wait is bounded.
UploadOutcome uploadTable(const FlashTable &table, PortTable &ports, int port, TransferEvents &events,
                          TransferPace pace = TransferPace::Fixed);

// Converts the HEX file, then transfers it as uploadTable does.
UploadOutcome upload(const std::string &hexFile, PortTable &ports, int port, TransferEvents &events);

} // namespace brennwerk
