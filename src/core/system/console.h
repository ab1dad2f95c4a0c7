// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// True when standard error is a terminal.
bool standardErrorIsTerminal();

// Lets a terminal show the program's texts, which are UTF-8. Unix terminals
// take them as they are; on Windows the streams write to a console as UTF-16,
// and a program of the window, which has no console, writes to the one it
// was started from.
void prepareConsole();
