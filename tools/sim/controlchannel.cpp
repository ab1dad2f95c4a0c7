// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/controlchannel.h"

#include "core/hex/heximage.h"
#include "sim/simulatedchip.h"

#include <cstdio>
#include <exception>
#include <sstream>

namespace {

// Answers one command line with one line of text. handle() takes the first word, and the matching
// branch reads or changes the chip and fills a shared reply stream. Wrong arguments return early
// with an "error: " text, and standard exceptions become such a text too, so a failed command does
// not end the caller's loop.
std::string hexByte(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", value & 0xFF);
    return text;
}

} // namespace

std::string ControlChannel::handle(const std::string &line)
{
    std::istringstream words(line);
    std::string command;
    words >> command;
    std::ostringstream reply;
    const ChipStatistics &statistics = m_chip.statistics();
    try {
        if (command == "t1") {
            std::string position;
            words >> position;
            if (position != "held" && position != "released")
                return "error: t1 takes held or released";
            m_chip.setButtonHeld(position == "held");
            reply << "t1 " << position;
        } else if (command == "reset") {
            m_chip.reset();
            reply << "reset";
        } else if (command == "dump") {
            std::string path;
            // The rest of the line is the path, so a file name may contain blanks; only the blanks
            // before it are skipped.
            std::getline(words >> std::ws, path);
            if (path.empty())
                return "error: dump needs a file name";
            brennwerk::writeHexImage(path, m_chip.flash());
            reply << "dumped " << path;
        } else if (command == "portb") {
            // The factor 1000 turns the interval from seconds into milliseconds: 0.25 is shown as
            // 250.
            reply << "portb " << hexByte(m_chip.portB()) << " ddr " << hexByte(m_chip.directionB()) << " changes "
                  << statistics.portBChanges << " interval-ms " << statistics.portBInterval * 1000;
        } else if (command == "eeprom") {
            const auto bytes = m_chip.eeprom();
            int address = -1;
            // Without an address the extraction fails, and the branch below lists the whole
            // memory.
            if (words >> address) {
                if (address < 0 || address >= SimulatedChip::eepromBytes)
                    return "error: EEPROM addresses are 0 to 127";
                reply << "eeprom " << address << ' ' << hexByte(bytes[address]);
            } else {
                reply << "eeprom";
                // substr(2) drops the "0x", so a byte of 10 appears as "0a".
                for (const auto byte : bytes)
                    reply << ' ' << hexByte(byte).substr(2);
            }
        } else if (command == "stats") {
            const auto &clock = m_chip.clock();
            const double cycle = static_cast<double>(m_chip.avr()->cycle);
            // The braces around the calibration make it an int, since a byte type would be printed
            // as a character. The clock rate loses its fraction in the cast to long.
            reply << "stats state " << m_chip.state() << " seconds " << clock.secondsAt(cycle) << " cycles "
                  << m_chip.avr()->cycle << " osccal " << int{clock.calibration()} << " clock-hz "
                  << static_cast<long>(clock.cyclesPerSecond()) << " t1 " << (m_chip.buttonHeld() ? "held" : "released")
                  << " to-chip " << statistics.toChip << " from-chip " << statistics.fromChip << " overruns "
                  << statistics.overruns << " framing-errors " << statistics.framingErrors << " receiver-off "
                  << statistics.receiverOff << " lost-to-terminal " << statistics.lostToTerminal << " resets "
                  << statistics.resets;
        } else if (command == "pages") {
            reply << "pages";
            // Each entry is page:writes, so "3:2" means page 3 was written twice.
            for (const auto &[page, writes] : statistics.pageWrites)
                reply << ' ' << page << ':' << writes;
        } else if (command == "quit") {
            // Only a flag is set here, so "bye" still reaches the caller, who has to ask
            // quitRequested() to stop.
            m_quit = true;
            reply << "bye";
        } else {
            return "error: unknown command '" + command + "'";
        }
    } catch (const std::exception &error) {
        // Whatever the branch had already put into the reply is dropped; the caller sees the error
        // text alone.
        return std::string("error: ") + error.what();
    }
    return reply.str();
}
