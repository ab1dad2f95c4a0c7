// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>

namespace brennwerk {

// Rates off the tty's table of speeds (14400 Bd among the usual ones), set
// and read by their number, as Linux lets a tty do (BOTHER). Apart from
// termiosspeed_unix.h: the kernel's termios2 cannot share a file with libc's termios.

// Sets both directions of the open tty to `baud`; false when the system
// refuses. What the driver then runs at, customSpeed() tells.
bool setCustomSpeed(int fd, std::uint32_t baud);
// The tty's output rate in Bd while it runs at a rate set by its number;
// none at a rate of the table, or when it cannot be read.
std::optional<std::uint32_t> customSpeed(int fd);

} // namespace brennwerk
