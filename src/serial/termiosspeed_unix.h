// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <termios.h>

namespace brennwerk {

// The termios constant of a rate in Bd; none for a rate the tty cannot take.
std::optional<speed_t> speedOfBaud(std::uint32_t baud);
// The rate in Bd of a termios constant; 0 for one without a rate.
std::uint32_t baudOfSpeed(speed_t speed);

} // namespace brennwerk
