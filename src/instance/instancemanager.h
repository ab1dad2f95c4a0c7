// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <string>

// Only one copy of the program runs per user. A later copy hands its first
// command-line argument to the running copy and ends.
//
// On Linux the copies meet in a private per-user folder: BRENNWERK_RUNTIME_DIR when
// set (tests use it to run copies apart from the user's session), else
// XDG_RUNTIME_DIR when it is a folder of this user closed to others, else
// /tmp/brennwerk-<uid>. BRENNWERK_RUNTIME_DIR and the folder in /tmp are created
// with mode 0700 when missing and refused when they are not private.
//
// The argument travels as an absolute path resolved in the later copy's own
// working folder, since the first copy may run in another one.
namespace InstanceManager {

// Runs before the application object exists. True when this copy has handed off
// its argument and must end now with exit code 0. Throws std::runtime_error with
// the system's error text when the copies cannot meet, and with a text that says
// so when the running copy has not taken the argument within a few seconds.
bool startupCheck(int argc, char **argv);

// Call once the application object exists: the first copy then takes hand-offs on
// the GUI thread whenever its event loop runs. Does nothing in other copies.
void serve();

// Text of the last hand-off received, in UTF-8; empty at start.
extern std::string ReceivedParam;

// Called on the GUI thread for every hand-off received, once the sender has its
// reply, with ReceivedParam holding its text; the main window sets it. Hand-offs
// that come while it runs wait until it has returned, and then come in turn.
extern std::function<void()> OnSecondInstance;

// Program end, after the event loop has returned: stops taking hand-offs and
// empties ReceivedParam.
void finalise();

} // namespace InstanceManager
