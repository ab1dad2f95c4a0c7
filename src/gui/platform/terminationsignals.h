// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

// Ending the session, `kill` or Ctrl+C in the terminal that started the
// program close the window as its close button does: the port is released
// for other programs and the chosen port is stored.
void closeOnTerminationSignals(QWidget &window);
