// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string_view>

namespace brennwerk {

// What "Sende Text" appends to the field's text, in the order of its choice:
// nothing, CR, LF or CR LF.
enum class LineEnding { None = 0, CarriageReturn = 1, LineFeed = 2, Both = 3 };

constexpr std::string_view lineEndingBytes(LineEnding ending)
{
    switch (ending) {
    case LineEnding::CarriageReturn:
        return "\r";
    case LineEnding::LineFeed:
        return "\n";
    case LineEnding::Both:
        return "\r\n";
    case LineEnding::None:
        break;
    }
    return {};
}

} // namespace brennwerk
