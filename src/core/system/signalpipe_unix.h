// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/system/filedescriptor_unix.h"

#include <initializer_list>
#include <vector>

namespace brennwerk {

// Turns the given signals into bytes on a pipe, so a poll loop or an event
// loop sees them where a handler could do almost nothing. One instance per
// process; the signals get their default handling back when it goes.
class SignalPipe {
public:
    explicit SignalPipe(std::initializer_list<int> signals);
    ~SignalPipe();
    SignalPipe(const SignalPipe &) = delete;
    SignalPipe &operator=(const SignalPipe &) = delete;

    int readFd() const { return m_read.get(); }
    // The signals that arrived since the last call, in order.
    std::vector<int> take();

private:
    std::vector<int> m_signals;
    FileDescriptor m_read;
    FileDescriptor m_write;
};

} // namespace brennwerk
