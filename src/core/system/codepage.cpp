// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/codepage.h"

#include <array>

namespace brennwerk {

namespace {

// 0x80..0x9F; the five unassigned bytes keep their C1 control code points.
constexpr std::array<char16_t, 32> upperControlBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void appendUtf8(std::string &out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void appendByte(std::string &out, unsigned char byte)
{
    appendUtf8(out, byte >= 0x80 && byte < 0xA0 ? upperControlBlock[byte - 0x80] : char32_t(byte));
}

} // namespace

std::string windows1252ToUtf8(unsigned char byte)
{
    std::string out;
    appendByte(out, byte);
    return out;
}

std::string windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char byte : bytes)
        appendByte(out, static_cast<unsigned char>(byte));
    return out;
}

std::string toWindows1252(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char32_t code : text) {
        char byte = '?';
        if (code < 0x80 || (code >= 0xA0 && code < 0x100)) {
            byte = static_cast<char>(code);
        } else {
            for (std::size_t i = 0; i < upperControlBlock.size(); ++i) {
                if (upperControlBlock[i] == code)
                    byte = static_cast<char>(0x80 + i);
            }
        }
        out += byte;
    }
    return out;
}

} // namespace brennwerk
