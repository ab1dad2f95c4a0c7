#pragma once

#include "filedescriptor_unix.h"

#include <vector>

// Turns SIGINT, SIGTERM, SIGHUP and SIGUSR1 into bytes on a pipe, so the
// board's poll loop sees them. One instance per process; SIGPIPE, SIGTTIN
// and SIGTTOU are ignored.
class SignalPipe {
public:
    SignalPipe();
    ~SignalPipe();
    SignalPipe(const SignalPipe &) = delete;
    SignalPipe &operator=(const SignalPipe &) = delete;

    int readFd() const { return m_read.get(); }
    // The signals that arrived since the last call, in order.
    std::vector<int> take();

private:
    brennwerk::FileDescriptor m_read;
    brennwerk::FileDescriptor m_write;
};
