// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/boardprocess.h"

#include <QDeadlineTimer>

// Runs the board program as a child process, writing commands to its standard input and reading
// replies as lines from its standard output. received() and pageLines() go through command(),
// which leaves the lines before the final answer in m_lastReply, so each new command replaces the
// previous reply. stop() and terminate() both finish in waitForExit(), which stores the standard
// error text and the page lines that pageLines() serves after the exit.
QString BoardProcess::executable()
{
    return QStringLiteral(BRENNWERK_BINARY_DIR "/tools/board/brennwerk-board");
}

BoardProcess::~BoardProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool BoardProcess::start(const QStringList &arguments, int timeoutMs)
{
    return startProgram(executable(), arguments, QDeadlineTimer(timeoutMs));
}

bool BoardProcess::command(const QString &line, int timeoutMs)
{
    m_lastReply.clear();
    // Replies to commands that came through a control FIFO are not ours.
    m_process.readAllStandardOutput();
    // One deadline spans the whole exchange, so a stream of unrelated lines cannot extend the
    // wait.
    const QDeadlineTimer deadline(timeoutMs);
    m_process.write((line + QLatin1Char('\n')).toLocal8Bit());
    // The answer repeats just the first word, so arguments are cut off before comparing.
    const auto name = line.trimmed().section(QLatin1Char(' '), 0, 0);
    QString reply;
    while (readLine(reply, deadline)) {
        if (reply == QLatin1String("ok ") + name)
            return true;
        if (reply.startsWith(QLatin1String("error ") + name + QLatin1Char(':'))) {
            m_error = reply;
            return false;
        }
        // An ok or error line for a different command is dropped here and never counts as reply
        // text.
        if (!reply.startsWith(QLatin1String("ok ")) && !reply.startsWith(QLatin1String("error ")))
            m_lastReply.append(reply);
    }
    m_error = QStringLiteral("no answer to '%1'").arg(line);
    return false;
}

QByteArray BoardProcess::received()
{
    // A failed or empty report returns the bytes of the last successful one.
    if (m_process.state() == QProcess::NotRunning || !command(QStringLiteral("report")) || m_lastReply.isEmpty())
        return m_received;
    m_received.clear();
    const auto words = m_lastReply.constLast().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Word 0 is skipped; a last line of "x 18 255" yields the two bytes 0x12 and 0xFF.
    for (qsizetype i = 1; i < words.size(); ++i)
        m_received.append(char(words[i].toInt()));
    return m_received;
}

QStringList BoardProcess::pageLines()
{
    if (m_process.state() == QProcess::NotRunning)
        return m_exitPageLines;
    return command(QStringLiteral("pages")) ? m_lastReply : QStringList();
}

bool BoardProcess::stop(int timeoutMs)
{
    if (m_process.state() == QProcess::NotRunning)
        return false;
    // Must come before quit, since the bytes can be asked for only while the process runs.
    received();
    m_process.write("quit\n");
    return waitForExit(timeoutMs);
}

bool BoardProcess::terminate(int timeoutMs)
{
    if (m_process.state() == QProcess::NotRunning)
        return false;
    m_process.terminate();
    return waitForExit(timeoutMs);
}

bool BoardProcess::waitForExit(int timeoutMs)
{
    if (!m_process.waitForFinished(timeoutMs)) {
        m_error = QStringLiteral("brennwerk-board did not end in time");
        m_process.kill();
        m_process.waitForFinished(5000);
        return false;
    }
    m_standardError = QString::fromLocal8Bit(m_process.readAllStandardError());
    m_exitPageLines.clear();
    for (const auto &line : m_standardError.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("page ")))
            m_exitPageLines.append(line);
    }
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}
