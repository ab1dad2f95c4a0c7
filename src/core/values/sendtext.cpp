// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/values/sendtext.h"

#include "core/system/codepage.h"

#include <cstdio>

namespace brennwerk {

namespace {

// The character as it can be seen, with its number: a combining mark that
// stands alone sits on a dotted circle, an invisible one is named by its number only.
std::string named(char32_t code)
{
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
    const bool combining = (code >= 0x0300 && code <= 0x036F) || (code >= 0x1AB0 && code <= 0x1AFF)
        || (code >= 0x1DC0 && code <= 0x1DFF) || (code >= 0x20D0 && code <= 0x20FF)
        || (code >= 0xFE20 && code <= 0xFE2F);
    const bool invisible = code < 0x20 || (code >= 0x7F && code < 0xA0) || (code >= 0x200B && code <= 0x200F)
        || (code >= 0x2028 && code <= 0x202E) || (code >= 0x2060 && code <= 0x206F) || code == 0xFEFF;
    if (invisible)
        return number;
    std::string text = "„";
    if (combining)
        text += utf8Of(U'\u25CC');
    text += utf8Of(code);
    return text + "“ (" + number + ")";
}

} // namespace

SendText sendText(std::u32string_view composed)
{
    const std::u32string missing = notInWindows1252(composed);
    if (missing.empty())
        return {toWindows1252(composed), {}};
    std::string names;
    for (const char32_t code : missing)
        names += (names.empty() ? "" : ", ") + named(code);
    return {{},
            std::string(missing.size() == 1 ? "Dieses Zeichen kann" : "Diese Zeichen können")
                + " nicht über die Schnittstelle gehen: " + names
                + ". Gesendet wurde nichts. Die Schnittstelle trägt jedes Zeichen als ein Byte der Codepage "
                  "Windows-1252: Buchstaben mit Umlauten und Akzenten, aber keine anderen Schriften und keine "
                  "Emojis. Bitte "
                + (missing.size() == 1 ? "das Zeichen" : "die Zeichen") + " aus dem Text nehmen oder ersetzen."};
}

} // namespace brennwerk
