// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

// A simulator started for a test: the first line it prints is the device
// path of its pseudo-terminal; after that it is talked to in lines on its
// standard input and output.
class PtyProcess {
public:
    QString devicePath() const { return m_devicePath; }
    qint64 processId() const { return m_process.processId(); }
    QString errorString() const { return m_error; }

protected:
    PtyProcess() = default;
    ~PtyProcess() = default;

    // Starts program and reads its device path; false (see errorString())
    // when that does not happen before the deadline.
    bool startProgram(const QString &program, const QStringList &arguments, const QDeadlineTimer &deadline);
    // Waits for one whole line; false at the deadline or when the program ended.
    bool readLine(QString &line, const QDeadlineTimer &deadline);

    QProcess m_process;
    QString m_error;

private:
    QString m_devicePath;
};
