// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/codepage.h"

#include <array>
#include <optional>

namespace brennwerk {

namespace {

// 0x80..0x9F; the five unassigned bytes keep their C1 control code points.
constexpr std::array<char16_t, 32> upperControlBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void appendByte(std::string &out, unsigned char byte)
{
    out += utf8Of(byte >= 0x80 && byte < 0xA0 ? upperControlBlock[byte - 0x80] : char32_t(byte));
}

std::optional<unsigned char> byteOf(char32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code < 0x100))
        return static_cast<unsigned char>(code);
    for (std::size_t i = 0; i < upperControlBlock.size(); ++i) {
        if (upperControlBlock[i] == code)
            return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

} // namespace

std::string utf8Of(char32_t code)
{
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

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
    for (const char32_t code : text)
        out += static_cast<char>(byteOf(code).value_or('?'));
    return out;
}

std::u32string notInWindows1252(std::u32string_view text)
{
    std::u32string missing;
    for (const char32_t code : text) {
        if (!byteOf(code) && missing.find(code) == std::u32string::npos)
            missing += code;
    }
    return missing;
}

} // namespace brennwerk
