// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/system/filedescriptor_unix.h"

#include <string>

// The board's side of a pseudo-terminal. The program under test opens
// slavePath() like any serial device; the board reads and writes masterFd().
class PseudoTerminal {
public:
    PseudoTerminal();

    int masterFd() const { return m_master.get(); }
    const std::string &slavePath() const { return m_slavePath; }

    // The line speed the program last set on its side, in Bd; 0 when unknown.
    int slaveBaud() const;

private:
    brennwerk::FileDescriptor m_master;
    // Held open so the master never sees a hang-up while the program
    // closes and reopens its port, as a board stays on the cable.
    brennwerk::FileDescriptor m_slaveKeeper;
    std::string m_slavePath;
};
