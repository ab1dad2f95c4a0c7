// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <vector>

// What a UART at `readBaud` makes of 8N1 bytes sent back to back at
// `sentBaud`, the line idle before them: it samples each bit in its own
// middle, so at another speed the samples fall on the wrong bits, as on a
// cable to a port set to the wrong speed. A character whose stop bit reads
// low comes as 0, as a tty delivers a framing error. At the same speed the
// bytes themselves.
std::vector<std::uint8_t> readAtSpeed(const std::vector<std::uint8_t> &sent, int sentBaud, int readBaud);
