// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "serial/comline.h"

#include <QString>

// What the window shows of the port.
struct LinePort {
    brennwerk::ComLine::State state = brennwerk::ComLine::State::New;
    // "COM n" or "COM ?".
    QString caption;
    // Why the last open failed or the port was lost, else the device tried; may be empty.
    QString reason;
    int comNr = 0;
};

// How the line's side reaches the window of the port. Called on the line's
// thread; each report reaches the window later, in the order they were
// made, and none after the line has finished.
class LineReports {
public:
    virtual ~LineReports() = default;

    virtual void portChanged(const LinePort &port) = 0;
    // reason: the error's own words.
    virtual void failed(const QString &reason) = 0;
    // The open port's device did not take the speed chosen for the terminal
    // and stays at `kept`, which is now the chosen one.
    virtual void speedRefused(const QString &device, int refused, int kept) = 0;
};
