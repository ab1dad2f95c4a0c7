// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "board/bootloaderfaults.h"
#include "board/role.h"

#include <map>
#include <string>
#include <vector>

struct BootloaderOptions {
    bool t1Held = true;
    std::string flashFile;
    std::string dumpFile;
    BootloaderFaults faults;
};

// The ATtiny2313's serial bootloader as the upload relies on it: greeting 0
// answered by 105; page command 201, byte address high and low, 16 words low
// byte first, each byte echoed, then the page is erased and written and one
// more byte (the page number) follows; end command 203 answered by 11.
// Pages of the bootloader itself are answered alike but never written. It
// talks only while T1 is held; other bytes between commands are ignored.
class BootloaderRole final : public Role {
public:
    explicit BootloaderRole(BootloaderOptions options);

    void received(std::uint8_t byte, Clock::time_point now, Transmitter &line) override;
    bool command(const std::string &name, const std::string &argument, Clock::time_point now, Transmitter &line,
                 std::ostream &reply) override;
    void finish(std::ostream &log) override;

private:
    enum class State { Command, AddressHigh, AddressLow, PageData };
    struct PageCount {
        int written = 0;
        int refused = 0;
    };

    void commandByte(std::uint8_t byte, Clock::time_point at, Transmitter &line);
    void dataByte(std::uint8_t byte, Clock::time_point at, Transmitter &line);
    void echo(std::uint8_t byte, Clock::time_point at, Transmitter &line) const;
    void programPage();
    void writePageCounts(std::ostream &out) const;

    BootloaderOptions m_options;
    std::vector<std::uint8_t> m_flash;
    std::map<int, PageCount> m_pageCounts;
    State m_state = State::Command;
    int m_page = 0;
    int m_addressHigh = 0;
    std::vector<std::uint8_t> m_pageBuffer;
    // The chip stands still while it erases and writes a page; whatever it
    // receives meanwhile is answered after that.
    Clock::time_point m_busyUntil{};
};
