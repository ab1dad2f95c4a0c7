// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Numbers as the command line and the control commands write them, read by
// the program's one integer conversion: decimal, or hexadecimal after "0x"
// or "$". Both throw std::runtime_error naming `what`.
int parseInteger(const std::string &text, int minimum, int maximum, const std::string &what);

// Byte values separated by commas and/or blanks, e.g. "65,66,13,10".
std::vector<std::uint8_t> parseByteList(const std::string &text);
