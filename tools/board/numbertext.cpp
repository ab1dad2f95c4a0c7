// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "board/numbertext.h"

#include "core/values/intconv.h"

#include <stdexcept>

// Turns text into range-checked integers. The list parser cuts out tokens and passes each through
// parseInteger with the range 0 to 255, so one bad token throws and no partial list is returned.
int parseInteger(const std::string &text, int minimum, int maximum, const std::string &what)
{
    int value = 0;
    try {
        value = brennwerk::strToInt(text);
    } catch (const brennwerk::ConversionError &) {
        throw std::runtime_error(what + ": '" + text + "' is not a number");
    }
    if (value < minimum || value > maximum)
        throw std::runtime_error(what + ": " + text + " lies outside " + std::to_string(minimum) + " to "
                                 + std::to_string(maximum));
    return value;
}

std::vector<std::uint8_t> parseByteList(const std::string &text)
{
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
    while (position < text.size()) {
        // A run of separators is skipped as a whole: "65,, 66" gives two bytes, and an empty or
        // all-separator text gives an empty list.
        const auto start = text.find_first_not_of(", \t", position);
        if (start == std::string::npos)
            break;
        auto end = text.find_first_of(", \t", start);
        if (end == std::string::npos)
            end = text.size();
        bytes.push_back(static_cast<std::uint8_t>(parseInteger(text.substr(start, end - start), 0, 255, "byte")));
        position = end;
    }
    return bytes;
}
