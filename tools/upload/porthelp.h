// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The lines of --help that say how a port is named on this platform.
extern const char *const portHelp;
