// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "board/board.h"

#include "board/numbertext.h"
#include "board/speedmismatch.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <unistd.h>

namespace {

// Plays a board behind a pseudo-terminal, in one thread built around a single ppoll. Bytes from
// the line go through acrossTheLine into m_received and on to the role, which answers through the
// transmitter; transmitDue moves what has fallen due into m_unwritten and from there to the line.
// Commands from standard input or the fifo, and signals, enter the same loop. An empty m_terminal
// means the line was hung up: the loop then goes on serving commands until something sets m_quit,
// and finish writes the report.
void writeFileAtomically(const std::string &path, const std::string &contents)
{
    const auto temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::trunc);
        file << contents;
        // Closed before the test, because a full disk may show only when the buffer is flushed.
        file.close();
        if (!file)
            throw std::runtime_error(temporary + ": cannot be written");
    }
    // The rename swaps the file in one step, so a reader finds the old contents or the new, never
    // half of them.
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        throw std::runtime_error(path + ": cannot be written");
}

timespec timespecOf(Clock::duration duration)
{
    // A moment already past gives zero, as ppoll rejects negative times; 1.5 s becomes 1 s and
    // 500000000 ns.
    const auto nanoseconds
        = std::max<long long>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count());
    return {static_cast<time_t>(nanoseconds / 1'000'000'000), static_cast<long>(nanoseconds % 1'000'000'000)};
}

} // namespace

// The transmitter's callback holds this, so the board must stay at its address. The options are
// read from m_options because the parameter has been moved from.
Board::Board(BoardOptions options, std::unique_ptr<Role> role)
    : m_options(std::move(options))
    , m_role(std::move(role))
    , m_transmitter([this] { return lineBaud(); }, m_options.blockSize)
{
    ::signal(SIGPIPE, SIG_IGN);
    // Started in the background of a terminal, the board must not be stopped
    // for touching it: reading standard input then just fails.
    ::signal(SIGTTIN, SIG_IGN);
    ::signal(SIGTTOU, SIG_IGN);
    m_terminal.emplace();
    // Without O_NONBLOCK a program that does not read would block write and, with it, commands and
    // signals.
    const int flags = ::fcntl(m_terminal->masterFd(), F_GETFL);
    ::fcntl(m_terminal->masterFd(), F_SETFL, flags | O_NONBLOCK);
    if (!m_options.link.empty())
        m_link.emplace(m_options.link, m_terminal->slavePath());
    m_inputs.emplace_back(STDIN_FILENO);
    if (!m_options.controlFifo.empty()) {
        m_fifo.emplace(m_options.controlFifo);
        m_inputs.emplace_back(m_fifo->fd());
    }
}

int Board::lineBaud() const
{
    // The device's speed counts only when it tells one; otherwise the configured speed stands in.
    if (m_options.followSlaveBaud && m_terminal) {
        if (const int baud = m_terminal->slaveBaud(); baud > 0)
            return baud;
    }
    return m_options.baud;
}

std::vector<std::uint8_t> Board::acrossTheLine(std::vector<std::uint8_t> bytes, bool fromBoard) const
{
    // A speed the device does not tell counts as the board's.
    const int deviceBaud = m_terminal ? m_terminal->slaveBaud() : 0;
    if (!m_options.strictBaud || deviceBaud <= 0 || deviceBaud == m_options.baud || bytes.empty())
        return bytes;
    // The sender's speed comes first, the reader's second: with the board at 9600 and the device
    // at 4800, bytes from the board are read as (9600, 4800), bytes to it as (4800, 9600).
    return fromBoard ? readAtSpeed(bytes, m_options.baud, deviceBaud) : readAtSpeed(bytes, deviceBaud, m_options.baud);
}

// The path on standard output comes last: whoever reads it finds the rest ready.
void Board::announce() const
{
    if (!m_options.pathFile.empty())
        writeFileAtomically(m_options.pathFile, m_terminal->slavePath() + "\n");
    std::cout << m_terminal->slavePath() << std::endl;
}

// Transmitting comes before waiting, so what the role queued in start, or a command in the last
// round, is taken into account before the loop sleeps.
int Board::run()
{
    announce();
    m_role->start(Clock::now(), m_transmitter);
    while (!m_quit) {
        transmitDue(Clock::now());
        waitForEvents();
    }
    return finish();
}

void Board::waitForEvents()
{
    // The positions are fixed: 0 signals, 1 the line, from 2 on the inputs in the order of
    // m_inputs. A closed line or an ended input keeps its place with descriptor -1, which poll
    // skips.
    std::vector<pollfd> fds;
    fds.push_back({m_signals.readFd(), POLLIN, 0});
    const int lineFd = m_terminal ? m_terminal->masterFd() : -1;
    // POLLOUT is asked for only while bytes are left over; a line ready for writing would
    // otherwise wake the loop at once, over and over.
    const short lineEvents = POLLIN | (m_unwritten.empty() ? 0 : POLLOUT);
    fds.push_back({lineFd, lineEvents, 0});
    for (const auto &input : m_inputs)
        fds.push_back({input.atEnd() ? -1 : input.fd(), POLLIN, 0});

    std::optional<timespec> timeout;
    // With bytes left over, POLLOUT does the waking, and what falls due meanwhile is queued behind
    // them. With nothing due there is no timeout at all.
    if (const auto due = m_transmitter.nextDue(); due && m_unwritten.empty())
        timeout = timespecOf(*due - Clock::now());
    if (::ppoll(fds.data(), fds.size(), timeout ? &*timeout : nullptr, nullptr) < 0) {
        if (errno == EINTR)
            return;
        throw std::system_error(errno, std::generic_category(), "poll");
    }

    const auto now = Clock::now();
    if (fds[0].revents != 0)
        handleSignals();
    if (m_terminal && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
        receive(now);
    for (std::size_t i = 0; i < m_inputs.size(); ++i) {
        // Any event counts, not just POLLIN, so that an input's hang-up is read as well.
        if (fds[i + 2].revents == 0)
            continue;
        for (const auto &line : m_inputs[i].readLines())
            execute(line);
    }
}

void Board::transmitDue(Clock::time_point now)
{
    // Taken even after a hang-up, and then dropped; left in the transmitter, overdue bytes would
    // turn every wait into a zero timeout.
    const auto due = m_transmitter.takeDue(now);
    if (!m_terminal)
        return;
    const std::vector<std::uint8_t> arriving = acrossTheLine({due.begin(), due.end()}, true);
    m_unwritten.insert(m_unwritten.end(), arriving.begin(), arriving.end());
    while (!m_unwritten.empty()) {
        const std::vector<std::uint8_t> bytes(m_unwritten.begin(), m_unwritten.end());
        const auto written = ::write(m_terminal->masterFd(), bytes.data(), bytes.size());
        if (written < 0) {
            // A full line is no error: the rest stays in m_unwritten until POLLOUT. If 4 of 10
            // bytes were written, 6 remain, in order.
            if (errno != EAGAIN && errno != EINTR)
                hangUp("the line cannot be written");
            return;
        }
        m_unwritten.erase(m_unwritten.begin(), m_unwritten.begin() + written);
    }
}

void Board::receive(Clock::time_point now)
{
    std::uint8_t buffer[256];
    std::size_t wanted = sizeof buffer;
    // Reads no further than the hang-up point: with hangupAfter 10 and 7 bytes received, at most
    // 3. The difference cannot drop below zero, as reaching the count closes the line below.
    if (m_options.hangupAfter)
        wanted = std::min(wanted, *m_options.hangupAfter - m_received.size());
    const auto count = ::read(m_terminal->masterFd(), buffer, wanted);
    if (count <= 0) {
        if (count == 0 || (errno != EAGAIN && errno != EINTR))
            hangUp("the line cannot be read");
        return;
    }
    for (const std::uint8_t byte : acrossTheLine({buffer, buffer + count}, false)) {
        m_received.push_back(byte);
        m_role->received(byte, now, m_transmitter);
    }
    // Checked after the role has got the whole block; answers it queued for later are no longer
    // sent.
    if (m_options.hangupAfter && m_received.size() >= *m_options.hangupAfter)
        hangUp("hung up after " + std::to_string(m_received.size()) + " received bytes");
}

void Board::hangUp(const std::string &reason)
{
    // Closing the master is what the program sees as a pulled cable.
    m_terminal.reset();
    m_unwritten.clear();
    std::cerr << "brennwerk-board: " << reason << std::endl;
}

// Splits at the first blank and trims both ends: "  send 1,2 " gives the name "send" and the
// argument "1,2". A blank line gets no answer. An exception becomes an "error" line instead of
// ending the loop, and "ok" follows whatever the command itself printed.
void Board::execute(const std::string &line)
{
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos)
        return;
    const auto blank = line.find_first_of(" \t", start);
    const auto name = line.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
    std::string argument;
    if (const auto argumentStart = line.find_first_not_of(" \t", blank); argumentStart != std::string::npos)
        argument = line.substr(argumentStart, line.find_last_not_of(" \t") + 1 - argumentStart);
    try {
        executeOrThrow(name, argument);
        std::cout << "ok " << name << std::endl;
    } catch (const std::exception &error) {
        std::cout << "error " << name << ": " << error.what() << std::endl;
    }
}

void Board::executeOrThrow(const std::string &name, const std::string &argument)
{
    const auto now = Clock::now();
    if (name == "send") {
        const auto bytes = parseByteList(argument);
        if (bytes.empty())
            throw std::runtime_error("send needs bytes, e.g. send 1,2,3");
        for (const auto byte : bytes)
            m_transmitter.send(byte, now);
    } else if (name == "report") {
        std::cout << "received";
        for (const auto byte : m_received)
            std::cout << ' ' << int(byte);
        std::cout << '\n';
        writeReport();
    } else if (name == "hangup") {
        // A line already hung up is left as it is, and the command still answers "ok".
        if (m_terminal)
            hangUp("hung up on request");
    } else if (name == "quit") {
        m_quit = true;
    } else if (!m_role->command(name, argument, now, m_transmitter, std::cout)) {
        // Reached only when the role declines the name too. The board's own names are compared
        // first, so a role cannot take them over.
        throw std::runtime_error("unknown command '" + name + "'");
    }
}

void Board::handleSignals()
{
    for (const int number : m_signals.take()) {
        // SIGUSR1 acts as the role's command "trigger"; a role without one is passed over
        // silently, as the result is not looked at. Other signals taken here end the loop.
        if (number == SIGUSR1)
            m_role->command("trigger", {}, Clock::now(), m_transmitter, std::cout);
        else
            m_quit = true;
    }
}

// Writes the whole list anew each time, one decimal number per line: bytes 13 and 10 give the
// lines "13" and "10". These are the bytes after acrossTheLine, as the role saw them.
void Board::writeReport() const
{
    if (m_options.reportFile.empty())
        return;
    std::string text;
    for (const auto byte : m_received)
        text += std::to_string(byte) + '\n';
    writeFileAtomically(m_options.reportFile, text);
}

// An exception from the report or the role is printed and turns into exit status 1, instead of
// leaving run.
int Board::finish()
{
    int status = 0;
    try {
        writeReport();
        m_role->finish(std::cerr);
    } catch (const std::exception &error) {
        std::cerr << "brennwerk-board: " << error.what() << std::endl;
        status = 1;
    }
    std::cerr.flush();
    return status;
}
