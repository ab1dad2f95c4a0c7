// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "serial/comline.h"

class LineReports;

// The line's speed, on the line's thread: the one chosen for the terminal,
// and the board's 9600 Bd while an exchange with the bootloader or the
// calibration firmware holds the line (BoardSpeedHold).
class LineSpeed {
public:
    LineSpeed(brennwerk::ComLine &line, LineReports &reports);

    int chosen() const { return m_chosen; }
    // Takes effect at once, or once the exchange with the board has ended.
    void choose(int baud);
    // Gives the open port the speed in force, after every open. A port that
    // refuses the chosen speed keeps its own, which is then the chosen one,
    // and the window is told.
    void apply();

private:
    friend class BoardSpeedHold;

    brennwerk::ComLine &m_line;
    LineReports &m_reports;
    int m_chosen = brennwerk::ComLine::boardBaud;
    int m_holds = 0;
};

// While it lives the line speaks the board's speed; at its end, however
// the exchange ended (done, failed, killed, an error thrown), the chosen one
// again.
class BoardSpeedHold {
public:
    explicit BoardSpeedHold(LineSpeed &speed);
    ~BoardSpeedHold();
    BoardSpeedHold(const BoardSpeedHold &) = delete;
    BoardSpeedHold &operator=(const BoardSpeedHold &) = delete;

private:
    LineSpeed &m_speed;
};
