// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/system/filedescriptor_unix.h"

#include <string>
#include <vector>

// Control commands arriving as text lines on a file descriptor (standard
// input or a FIFO). Does not own the descriptor.
class CommandInput {
public:
    explicit CommandInput(int fd);

    int fd() const { return m_fd; }
    bool atEnd() const { return m_atEnd; }
    // Reads what is there and returns the complete lines, without line ends.
    std::vector<std::string> readLines();

private:
    int m_fd;
    bool m_atEnd = false;
    std::string m_pending;
};

// A FIFO created for control commands and removed again at exit. It is held
// open for writing too, so it never reports an end when a writer leaves.
class ControlFifo {
public:
    explicit ControlFifo(std::string path);
    ~ControlFifo();
    ControlFifo(const ControlFifo &) = delete;
    ControlFifo &operator=(const ControlFifo &) = delete;

    int fd() const { return m_fifo.get(); }

private:
    std::string m_path;
    brennwerk::FileDescriptor m_fifo;
};
