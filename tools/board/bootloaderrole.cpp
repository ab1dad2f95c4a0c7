// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "board/bootloaderrole.h"

#include "core/bootloader/bootloaderprotocol.h"
#include "core/hex/heximage.h"

#include <stdexcept>

namespace {

using namespace brennwerk::bootloader;

// Plays the bootloader as a state machine fed one byte at a time. A page command leads through two
// address bytes to the page data, and a full page is put into the flash image before the machine
// waits for commands again. Answers go to the Transmitter with the time they are due, so nothing
// here sleeps; the programming time only moves the handling of later bytes. The configured faults
// alter answers, never the flash contents.
constexpr std::uint8_t wrongGreetingAnswer = greetingReady - 1;

// ATtiny2313 self-programming: page erase and page write take about 4.5 ms each.
constexpr auto pageProgrammingTime = std::chrono::microseconds(4500 + 4500);

} // namespace

// m_flash is initialised from m_options, not from the moved-from parameter, so m_options must stay
// declared before it. Without a file the flash starts erased, every byte 0xFF.
BootloaderRole::BootloaderRole(BootloaderOptions options)
    : m_options(std::move(options))
    , m_flash(m_options.flashFile.empty() ? std::vector<std::uint8_t>(flashBytes, 0xFF)
                                          : brennwerk::readHexImage(m_options.flashFile, flashBytes))
{
}

void BootloaderRole::received(std::uint8_t byte, Clock::time_point now, Transmitter &line)
{
    // With T1 released the byte is dropped and the state stays as it is.
    if (!m_options.t1Held)
        return;
    // A byte that comes while a page is being programmed is handled as if it came at the end: with
    // the page complete at 0 ms, one received at 4 ms is handled at 9 ms.
    const auto at = std::max(now, m_busyUntil);
    if (m_state == State::PageData)
        dataByte(byte, at, line);
    else
        commandByte(byte, at, line);
}

void BootloaderRole::commandByte(std::uint8_t byte, Clock::time_point at, Transmitter &line)
{
    const auto &faults = m_options.faults;
    switch (m_state) {
    case State::Command:
        // A silenced greeting matches none of the branches below either, so it is ignored like an
        // unknown byte.
        if (byte == greeting && !faults.greetingSilent)
            line.send(faults.greetingWrong ? wrongGreetingAnswer : std::uint8_t(greetingReady), at);
        else if (byte == endCommand && !faults.endSilent)
            line.send(endConfirmed, at);
        else if (byte == pageCommand)
            m_state = State::AddressHigh;
        break;
    case State::AddressHigh:
        m_addressHigh = byte;
        m_state = State::AddressLow;
        break;
    // With pages of 32 bytes, high byte 1 and low byte 32 make address 288, which is page 9.
    case State::AddressLow:
        // The flash is 2 KiB: higher address bits and the offset within a page are ignored.
        m_page = ((m_addressHigh * 256 + byte) / bytesPerPage) % pageCount;
        // Needed because a T1 change resets only the state; bytes of a half-sent page may still be
        // in the buffer.
        m_pageBuffer.clear();
        m_state = State::PageData;
        break;
    // Not reached, since received() passes bytes in this state to dataByte.
    case State::PageData:
        break;
    }
}

void BootloaderRole::dataByte(std::uint8_t byte, Clock::time_point at, Transmitter &line)
{
    const auto &faults = m_options.faults;
    // Taken before the byte is stored. Index 5 is the high byte of word 2, as the low byte of each
    // word comes first.
    const int index = static_cast<int>(m_pageBuffer.size());
    const BootloaderFaults::WordLocation word{m_page, index / 2};
    const bool high = index % 2 == 1;
    m_pageBuffer.push_back(byte);
    // A lost echo wins if the same byte is also listed as wrong.
    if (!(high ? faults.highEchoLost : faults.lowEchoLost).contains(word)) {
        const bool wrong = (high ? faults.highEchoWrong : faults.lowEchoWrong).contains(word);
        // The complement differs from the byte in every bit, so a wrong echo can never match by
        // chance.
        echo(wrong ? static_cast<std::uint8_t>(~byte) : byte, at, line);
    }
    if (m_pageBuffer.size() < static_cast<std::size_t>(bytesPerPage))
        return;
    programPage();
    // Counted from the handling time of the last byte, not its arrival, so waiting times add up.
    m_busyUntil = at + pageProgrammingTime;
    if (!faults.noExtraByte)
        line.send(static_cast<std::uint8_t>(m_page), m_busyUntil);
    m_state = State::Command;
}

void BootloaderRole::echo(std::uint8_t byte, Clock::time_point at, Transmitter &line) const
{
    // Only echoes are delayed; greeting, page number and end answer do not pass through here.
    line.send(byte, at + m_options.faults.echoDelay);
}

void BootloaderRole::programPage()
{
    // The first access creates an entry with both counts at zero. The map is ordered, so the
    // report lists pages in ascending order.
    auto &count = m_pageCounts[m_page];
    // Only the copy is skipped: dataByte still sends the page number after the full programming
    // time.
    if (m_page >= firstBootloaderPage) {
        ++count.refused;
        return;
    }
    // The buffer holds exactly one page here, and the modulo in commandByte keeps m_page below
    // pageCount.
    std::copy(m_pageBuffer.begin(), m_pageBuffer.end(), m_flash.begin() + m_page * bytesPerPage);
    ++count.written;
}

// Returns false for a name this role does not know and throws for a bad argument.
bool BootloaderRole::command(const std::string &name, const std::string &argument, Clock::time_point, Transmitter &,
                             std::ostream &reply)
{
    if (name == "t1") {
        if (argument != "held" && argument != "released")
            throw std::runtime_error("t1 takes held or released");
        // Changing T1 means switching the board on afresh: a half-sent page is forgotten.
        m_options.t1Held = argument == "held";
        // Flash contents and page counts are kept across the switch.
        m_state = State::Command;
        return true;
    }
    if (name == "dump-flash") {
        if (argument.empty())
            throw std::runtime_error("dump-flash needs a file name");
        brennwerk::writeHexImage(argument, m_flash, true);
        return true;
    }
    if (name == "pages") {
        writePageCounts(reply);
        return true;
    }
    return false;
}

void BootloaderRole::writePageCounts(std::ostream &out) const
{
    for (const auto &[page, count] : m_pageCounts) {
        if (count.written > 0)
            out << "page " << page << " written " << count.written << '\n';
        if (count.refused > 0)
            out << "page " << page << " refused " << count.refused << '\n';
    }
    out.flush();
}

// The counts are written first, so they are out before the dump file is attempted.
void BootloaderRole::finish(std::ostream &log)
{
    writePageCounts(log);
    if (!m_options.dumpFile.empty())
        brennwerk::writeHexImage(m_options.dumpFile, m_flash, true);
}
