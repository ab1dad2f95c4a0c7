// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/signalpipe_unix.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace brennwerk {

namespace {

// A signal handler can reach only static data.
volatile sig_atomic_t signalWriteFd = -1;

void onSignal(int number)
{
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const auto written = ::write(signalWriteFd, &byte, 1);
    errno = savedErrno;
}

} // namespace

SignalPipe::SignalPipe(std::initializer_list<int> signals)
    : m_signals(signals)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe");
    m_read = FileDescriptor(fds[0]);
    m_write = FileDescriptor(fds[1]);
    signalWriteFd = m_write.get();
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : m_signals)
        ::sigaction(number, &action, nullptr);
}

SignalPipe::~SignalPipe()
{
    for (const int number : m_signals)
        ::signal(number, SIG_DFL);
    signalWriteFd = -1;
}

std::vector<int> SignalPipe::take()
{
    std::vector<int> signals;
    unsigned char buffer[64];
    ssize_t count;
    while ((count = ::read(m_read.get(), buffer, sizeof buffer)) > 0)
        signals.insert(signals.end(), buffer, buffer + count);
    return signals;
}

} // namespace brennwerk
