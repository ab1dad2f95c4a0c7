// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/simprocess.h"

#include <QThread>

namespace {

#ifdef BRENNWERK_SIM
// Both paths come in as macros from the build; built() tells by the first character whether there
// is a program to start.
constexpr char simExecutable[] = BRENNWERK_SIM;
constexpr char firmwareDirectory[] = BRENNWERK_FIRMWARE_DIR;
#else
constexpr char simExecutable[] = "";
constexpr char firmwareDirectory[] = "";
#endif

// An empty program area delays the bootloader by about 1 ms of chip time.
constexpr double startUpSeconds = 0.05;

} // namespace

bool SimProcess::built()
{
    return simExecutable[0] != '\0';
}

QString SimProcess::firmware(const QString &name)
{
    return QString::fromLocal8Bit(firmwareDirectory) + QLatin1Char('/') + name;
}

SimProcess::~SimProcess()
{
    // A simulator that never started or has already ended needs no farewell.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.write("quit\n");
    // The second wait lets the killed process be reaped before the QProcess member is destroyed,
    // which must not happen while it still runs.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool SimProcess::start(const QStringList &arguments, int timeoutMs)
{
    // This deadline limits the program's start and is checked again between the polls below.
    const QDeadlineTimer deadline(timeoutMs);
    if (!startProgram(QString::fromLocal8Bit(simExecutable), arguments, deadline))
        return false;
    // Polls the chip's own time until it reaches 0.05 s. A missing or unreadable answer gives -1,
    // which is below that, so the loop simply asks again.
    while (value(QStringLiteral("stats"), QStringLiteral("seconds")) < startUpSeconds) {
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("the simulated chip did not start running");
            return false;
        }
        QThread::msleep(10);
    }
    return true;
}

QString SimProcess::command(const QString &line, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The newline ends the command. The next line of output is taken as its answer, so commands go
    // out one at a time.
    m_process.write((line + QLatin1Char('\n')).toLocal8Bit());
    QString answer;
    // readLine assigns only on success, so after a failure the answer is still empty and m_error
    // names the command.
    if (!readLine(answer, deadline))
        m_error = QStringLiteral("no answer to '%1'").arg(line);
    return answer;
}

double SimProcess::value(const QString &line, const QString &key)
{
    const QStringList words = command(line).split(QLatin1Char(' '));
    const auto at = words.indexOf(key);
    // A key that is the last word has no number after it and counts as missing.
    if (at < 0 || at + 1 >= words.size())
        return -1;
    const QString &text = words[at + 1];
    bool ok = false;
    // Takes the word after the key: "0x1F" loses its prefix and gives 31, "0.06" is read as a
    // decimal number. Text that is neither clears ok and ends as -1.
    const double number = text.startsWith(QLatin1String("0x")) ? text.mid(2).toInt(&ok, 16) : text.toDouble(&ok);
    return ok ? number : -1;
}
