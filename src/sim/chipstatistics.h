// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <map>

// Counters the control channel reports.
struct ChipStatistics {
    std::uint64_t toChip = 0;         // characters the chip's UART took in
    std::uint64_t fromChip = 0;       // characters that reached the terminal
    std::uint64_t overruns = 0;       // lost because two unread characters waited
    std::uint64_t framingErrors = 0;  // received by the chip without a stop bit
    std::uint64_t receiverOff = 0;    // arrived while the chip's receiver was off
    std::uint64_t lostToTerminal = 0; // the terminal side did not take them
    std::uint64_t resets = 0;
    std::map<int, int> pageWrites; // page number -> times written
    std::uint64_t pagesWritten = 0;
    std::uint64_t portBChanges = 0;
    double lastPortBChange = -1; // seconds of chip time
    double portBInterval = 0;    // between the last two changes, seconds
};
