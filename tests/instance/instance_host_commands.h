// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What both instance hosts share (the Qt one on Unix, the Win32 one under Wine):
// their output lines, their input commands and their settings.
//
// Output lines: "started" once the start-up check let this copy go on, "running"
// once the event loop runs, "received:<text>" for every
// hand-off, "stored:<text>" when the callback is set late, "armed" once "box"
// was taken, "closed:<text>" when the box of that hand-off closes.
// Input lines: "callback" sets OnSecondInstance (with INSTANCE_HOST_LATE=1 it is not
// set before); "box" makes the callback of the next hand-off wait in a nested event
// loop, as a message box does, until the line "close" comes; "quit" or the end of
// input ends the program normally.
// INSTANCE_HOST_SERVE_DELAY_MS delays the event loop after the start-up check;
// INSTANCE_HOST_END_DELAY_MS delays the end after the finalisation, as a program that
// takes its time to shut down.
#pragma once

#include <optional>
#include <string>

namespace InstanceHost {

// The start-up check: the exit code when this copy must end now (0 after a
// hand-off, 1 with the error on standard error when the copies cannot meet).
std::optional<int> startupCheck(int argc, char **argv);

// Waits out INSTANCE_HOST_SERVE_DELAY_MS.
void delayEventLoop();

// Waits out INSTANCE_HOST_END_DELAY_MS.
void delayEnd();

// Sets the callback now unless INSTANCE_HOST_LATE asks for it later.
void setCallbackUnlessLate();

void reportRunning();

// Appends input and obeys every whole line in it; false once "quit" came.
bool obey(std::string &input, const char *data, std::size_t size);

// The host's nested event loop for a box: it runs until boxOpen() is false.
void setBoxLoop(void (*runBox)());
bool boxOpen();

} // namespace InstanceHost
