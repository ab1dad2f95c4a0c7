// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/platform/terminationsignals.h"

// Windows ends a session with messages to the window, which Qt turns into
// its close; there are no signals to catch.
void closeOnTerminationSignals(QWidget &)
{
}
