// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/rawline.h"

#include "serial/termiosspeed_unix.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

// Drives a terminal device through a non-blocking descriptor, with poll supplying the waits. Both
// kinds of read go through readSome, which appends what a single read call returns, at most 256
// bytes. Bytes beyond the count asked for stay in m_pending and are handed out first by the next
// read. A hang-up stays recorded until the next open, which also drops the old descriptor and its
// pending bytes.
bool RawLine::open(const QString &path, int baud)
{
    close();
    m_hungUp = false;
    m_line
        = brennwerk::FileDescriptor(::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!m_line.valid())
        return false;
    termios settings{};
    if (tcgetattr(m_line.get(), &settings) != 0)
        return false;
    cfmakeraw(&settings);
    // A rate the tty cannot take falls back to the boards' default.
    cfsetspeed(&settings, brennwerk::speedOfBaud(static_cast<std::uint32_t>(baud)).value_or(B9600));
    return tcsetattr(m_line.get(), TCSANOW, &settings) == 0;
}

void RawLine::close()
{
    m_line.reset();
    m_pending.clear();
}

bool RawLine::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A call may take only part of the bytes: if 300 of 1000 went out, the next one offers the
        // 700 from offset 300.
        const auto written = ::write(m_line.get(), bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        // A full output buffer or an interrupting signal is no failure: wait up to 100 ms for
        // room, then offer the same bytes again.
        if (written < 0) {
            pollfd fd{m_line.get(), POLLOUT, 0};
            ::poll(&fd, 1, 100);
            continue;
        }
        done += written;
    }
    return true;
}

bool RawLine::readSome(QByteArray &into, int timeoutMs)
{
    pollfd fd{m_line.get(), POLLIN, 0};
    // poll returns 0 on a time-out and -1 on an error; both count as no input.
    if (!m_line.valid() || m_hungUp || ::poll(&fd, 1, timeoutMs) <= 0)
        return false;
    char buffer[256];
    const auto count = ::read(m_line.get(), buffer, sizeof buffer);
    if (count > 0) {
        into.append(buffer, count);
        return true;
    }
    // errno means something only after a negative count, so the end of file is tested first.
    if (count == 0 || (errno != EAGAIN && errno != EINTR))
        m_hungUp = true;
    return false;
}

QByteArray RawLine::read(int count, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Pending bytes count towards the request: with 3 pending and a count of 2, the line is not
    // read and 1 byte stays behind.
    while (m_pending.size() < count && !deadline.hasExpired() && !m_hungUp)
        readSome(m_pending, int(deadline.remainingTime()));
    // A byte that came in the same read as the last wanted one is the next read's.
    QByteArray bytes = m_pending.left(count);
    m_pending.remove(0, bytes.size());
    return bytes;
}

QByteArray RawLine::readUntilQuiet(int quietMs, int timeoutMs)
{
    QByteArray bytes = std::exchange(m_pending, {});
    const QDeadlineTimer deadline(timeoutMs);
    bool more = true;
    // The quiet time starts anew after each piece that arrives, but is cut to the time left: with
    // quietMs 50 and 20 ms to go, the wait is 20.
    while (more && !deadline.hasExpired())
        more = readSome(bytes, int(qMin<qint64>(quietMs, deadline.remainingTime())));
    return bytes;
}
