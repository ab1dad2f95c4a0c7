// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/ptyprocess.h"

#include <QFileInfo>

// Starts a child process and takes its first line of output as the device path, accepted only when
// it begins with '/'. The start and the read share the one deadline passed in. A failure leaves
// its reason in m_error, and the path is stored only on success.
bool PtyProcess::startProgram(const QString &program, const QStringList &arguments, const QDeadlineTimer &deadline)
{
    const QString name = QFileInfo(program).fileName();
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(int(deadline.remainingTime()))) {
        m_error = QStringLiteral("%1 did not start: %2").arg(name, m_process.errorString());
        return false;
    }
    QString line;
    if (!readLine(line, deadline) || !line.startsWith(QLatin1Char('/'))) {
        m_error = QStringLiteral("%1 gave no device path: %2 %3")
                      .arg(name, line, QString::fromLocal8Bit(m_process.readAllStandardError()));
        return false;
    }
    m_devicePath = line;
    return true;
}

bool PtyProcess::readLine(QString &line, const QDeadlineTimer &deadline)
{
    // The buffer is asked first, so a line that has already arrived is returned even when the
    // deadline has passed or the program has ended.
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return false;
        // Waits of at most 100 ms let the loop look at the process state again; with 40 ms left it
        // waits no more than 40.
        m_process.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 100)));
    }
    line = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    return true;
}
