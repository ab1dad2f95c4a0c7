// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/system/filedescriptor_unix.h"

#include <QByteArray>
#include <QString>

// The program's end of a pseudo-terminal as a test drives it: the device
// opened with plain termios, raw, 8N1.
class RawLine {
public:
    bool open(const QString &path, int baud = 9600);
    void close();
    bool write(const QByteArray &bytes);
    // Reads until `count` bytes have come or the time is up; never more
    // than `count`, the rest stays for the next read.
    QByteArray read(int count, int timeoutMs);
    // Reads until nothing has come for quietMs, or the time is up.
    QByteArray readUntilQuiet(int quietMs, int timeoutMs);
    // True once the other end has hung up (seen by a read).
    bool hungUp() const { return m_hungUp; }

private:
    // Waits up to timeoutMs for input and appends it; false when none came.
    bool readSome(QByteArray &into, int timeoutMs);

    brennwerk::FileDescriptor m_line;
    // Read from the line but not yet handed out.
    QByteArray m_pending;
    bool m_hungUp = false;
};
