// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace brennwerk {

// Raised for every text that is no integer; its message is the one users see,
// with control bytes of the text (a NUL above all) shown as \xNN.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(std::string_view text);
};

// The one integer conversion for everything a user or a file hands us:
// leading blanks, an optional sign, decimal digits, or hexadecimal digits
// after "$" or "0x". Hexadecimal values wrap into 32 bits like a register.
int strToInt(std::string_view text);

// Same rules; gives fallback instead of raising.
int strToIntDef(std::string_view text, int fallback);

} // namespace brennwerk
