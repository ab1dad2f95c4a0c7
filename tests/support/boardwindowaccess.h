// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/board/boardwindow.h"

#include <QList>
#include <QString>

// The simulated board's window as the tests work it: found among the
// program's windows, its controls by name, the power switch and T1 as a
// user works them, the LEDs as a screen reader hears them.

// The board's window on screen, or none.
BoardWindow *boardWindow();
// A control of the shown board window; the test ends where there is none.
QWidget *boardWidget(const char *name);
template <typename Control>
Control *boardControl(const char *name)
{
    auto *found = qobject_cast<Control *>(boardWidget(name));
    if (!found)
        qFatal("the control %s on the board is of another kind", name);
    return found;
}
// An LED by its name: led0 to led7, rxd, txd.
inline QWidget *lamp(const char *name)
{
    return boardWidget(name);
}

// T1 let go, also where it was kept held, and the board switched off and on
// again: the program in the flash runs.
void switchOnWithoutT1();

// What an LED showed, "an" or "aus", at each change while `milliseconds`
// passed, with the chip's time of the frame that showed it. A frame that
// holds an edge shows it dimmed, which counts as no change.
struct LedChange {
    QString state;
    double chipSeconds;
};
QList<LedChange> ledChanges(const char *name, int milliseconds);

// Port B as its LEDs show it, one bit for each that is lit.
int ledByte();
