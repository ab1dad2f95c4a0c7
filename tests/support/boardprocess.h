// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/ptyprocess.h"

#include <QByteArray>

// brennwerk-board run for a test: started with an argument list, talked to
// through its control commands on standard input, ended gracefully.
class BoardProcess : public PtyProcess {
public:
    static QString executable();

    BoardProcess() = default;
    // Kills a board that is still running.
    ~BoardProcess();
    BoardProcess(const BoardProcess &) = delete;
    BoardProcess &operator=(const BoardProcess &) = delete;

    // Starts the board and waits for its device path. False (see
    // errorString()) when it does not come up before the deadline.
    bool start(const QStringList &arguments, int timeoutMs = 10000);

    // Sends one control command and waits for its 'ok NAME' or 'error NAME:'
    // line. True on 'ok'; the lines printed before it are in lastReply().
    bool command(const QString &line, int timeoutMs = 10000);
    QStringList lastReply() const { return m_lastReply; }

    // The bytes the board has received: asked for while it runs, the last
    // ones collected once it has stopped.
    QByteArray received();
    // Lines 'page P written N' / 'page P refused N' of the bootloader role:
    // asked for while it runs, from its exit report once it has stopped.
    QStringList pageLines();

    // Collects the received bytes, sends 'quit' and waits for the exit; a
    // board that does not end in time is killed. True on a clean exit.
    bool stop(int timeoutMs = 10000);
    // Ends the board by SIGTERM instead and waits; true on a clean exit.
    bool terminate(int timeoutMs = 10000);

    QString standardError() const { return m_standardError; }

private:
    bool waitForExit(int timeoutMs);

    QStringList m_lastReply;
    QByteArray m_received;
    QStringList m_exitPageLines;
    QString m_standardError;
};
