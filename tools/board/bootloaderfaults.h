// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <set>
#include <string>
#include <utility>

// Ways the simulated bootloader misbehaves on purpose. Word locations are
// (page, word index within the page 0 to 15).
struct BootloaderFaults {
    using WordLocation = std::pair<int, int>;

    bool greetingSilent = false;
    bool greetingWrong = false;
    std::set<WordLocation> lowEchoLost;
    std::set<WordLocation> highEchoLost;
    std::set<WordLocation> lowEchoWrong;
    std::set<WordLocation> highEchoWrong;
    std::chrono::milliseconds echoDelay{0};
    bool noExtraByte = false;
    bool endSilent = false;
};

// Adds the fault `name` with its argument; returns false for a name that is
// no bootloader fault; throws std::runtime_error for a bad argument.
bool addBootloaderFault(const std::string &name, const std::string &argument, BootloaderFaults &faults);
