// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/ptyprocess.h"

// brennwerk-sim run for a test: the ATtiny2313 with our firmware, its line on
// a pseudo-terminal, driven by its control commands on standard input.
class SimProcess : public PtyProcess {
public:
    // False when the AVR toolchain or libsimavr was missing at build time.
    static bool built();
    // A HEX file the build made from our firmware sources, e.g. "blink.hex".
    static QString firmware(const QString &name);

    SimProcess() = default;
    // Asks a running chip to quit; kills it when it does not.
    ~SimProcess();

    // Starts the simulator and waits for its device path and for the chip's
    // first 50 ms: a PC talking earlier is not heard, as on the board.
    // False (see errorString()) when it does not come up before the deadline.
    bool start(const QStringList &arguments, int timeoutMs = 10000);

    // Sends one command and returns its answer line; empty when none came.
    QString command(const QString &line, int timeoutMs = 10000);
    // The number after `key` in the answer to `line` ("0x.." read as hex);
    // -1 when the answer has no such number.
    double value(const QString &line, const QString &key);
};
