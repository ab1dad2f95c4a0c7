// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/terminalside.h"

#include "common/pseudoterminal.h"

#include <fcntl.h>
#include <unistd.h>

// Makes the master side of the pseudo-terminal non-blocking, so that takeSent and deliver return
// at once: no byte waiting, or no room for one, is an ordinary result. The terminal is held by
// reference and must outlive this object.
TerminalSide::TerminalSide(PseudoTerminal &terminal)
    : m_terminal(terminal)
{
    // The flags are read first so that adding O_NONBLOCK keeps the others.
    const int flags = fcntl(m_terminal.masterFd(), F_GETFL);
    fcntl(m_terminal.masterFd(), F_SETFL, flags | O_NONBLOCK);
}

int TerminalSide::baud() const
{
    return m_terminal.slaveBaud();
}

std::optional<std::uint8_t> TerminalSide::takeSent()
{
    std::uint8_t byte = 0;
    if (::read(m_terminal.masterFd(), &byte, 1) != 1)
        return std::nullopt;
    return byte;
}

bool TerminalSide::deliver(std::uint8_t byte)
{
    return ::write(m_terminal.masterFd(), &byte, 1) == 1;
}
