// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "board/commandinput.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

// Cuts the text from a file descriptor into command lines, and manages a FIFO that can serve as a
// source. A call reads at most once and keeps an unfinished line for the next call.
CommandInput::CommandInput(int fd)
    : m_fd(fd)
{
}

std::vector<std::string> CommandInput::readLines()
{
    char buffer[512];
    const auto count = ::read(m_fd, buffer, sizeof buffer);
    // Zero is the end of input. EAGAIN and EINTR only mean nothing was read this time; other
    // errors count as the end.
    if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR))
        m_atEnd = true;
    if (count > 0)
        m_pending.append(buffer, static_cast<std::size_t>(count));
    std::vector<std::string> lines;
    std::size_t end;
    while ((end = m_pending.find('\n')) != std::string::npos) {
        auto line = m_pending.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        m_pending.erase(0, end + 1);
    }
    // A last line without a line feed is still delivered, and the exchange empties the buffer so
    // it comes only once.
    if (m_atEnd && !m_pending.empty())
        lines.push_back(std::exchange(m_pending, {}));
    return lines;
}

ControlFifo::ControlFifo(std::string path)
    : m_path(std::move(path))
{
    // mkfifo fails on an existing path, so a leftover is removed first; a missing one is fine.
    if (::unlink(m_path.c_str()) != 0 && errno != ENOENT)
        throw std::system_error(errno, std::generic_category(), "replace " + m_path);
    if (::mkfifo(m_path.c_str(), 0600) != 0)
        throw std::system_error(errno, std::generic_category(), "mkfifo " + m_path);
    // Holding a write end itself keeps the FIFO from reporting end of input whenever a writer
    // closes it.
    m_fifo = brennwerk::FileDescriptor(::open(m_path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!m_fifo.valid()) {
        // Saved because unlink may change errno. The destructor does not run after a throwing
        // constructor, so the FIFO is removed here.
        const int error = errno;
        ::unlink(m_path.c_str());
        throw std::system_error(error, std::generic_category(), "open " + m_path);
    }
}

ControlFifo::~ControlFifo()
{
    ::unlink(m_path.c_str());
}
