// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/codepage.h"

#include <algorithm>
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
    // Outside 0x80..0x9F the byte is its own code point. Byte 0x80 takes entry 0 of the table,
    // U+20AC, and is appended as E2 82 AC.
    out += utf8Of(byte >= 0x80 && byte < 0xA0 ? upperControlBlock[byte - 0x80] : char32_t(byte));
}

// The inverse of appendByte(). U+0080 has no byte, since entry 0 holds U+20AC, while U+0081 stands
// in the table as itself and gives 0x81.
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

// Which byte of each pair is high, from the mark or the zero bytes of the
// text's first characters; nothing for other bytes.
std::optional<bool> utf16BigEndian(std::string_view bytes, std::size_t &start)
{
    start = 0;
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") {
        start = 2;
        return false;
    }
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") {
        start = 2;
        return true;
    }
    // An odd last byte is left out, so that bytes[i + 1] below stays inside the text; 256 bytes
    // are 128 units at most.
    const std::size_t looked = std::min<std::size_t>(bytes.size() & ~std::size_t(1), 256);
    if (looked < 2)
        return std::nullopt;
    bool evenZero = true;
    bool oddZero = true;
    for (std::size_t i = 0; i < looked; i += 2) {
        // Each pair must have its zero on the same side and a non-zero byte on the other, so the
        // two flags cannot both stay true. 41 00 leaves only oddZero, the low byte first; a single
        // pair such as AC 20 clears both, and the text is then refused.
        evenZero = evenZero && bytes[i] == '\0' && bytes[i + 1] != '\0';
        oddZero = oddZero && bytes[i + 1] == '\0' && bytes[i] != '\0';
    }
    if (evenZero)
        return true;
    if (oddZero)
        return false;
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
        // The lead byte takes what lies above the lowest 18 bits, and each following byte takes
        // six more: U+1F600 becomes F0 9F 98 80.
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
    // char may be signed; without the cast a byte such as 0xE4 would reach the range test as a
    // different value.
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

std::optional<std::string> utf16ToUtf8(std::string_view bytes)
{
    std::size_t at = 0;
    const std::optional<bool> bigEndian = utf16BigEndian(bytes, at);
    // Empty input ends here as well, whereas a mark with nothing after it gives an empty string.
    if (!bigEndian)
        return std::nullopt;
    const auto unit = [&bytes, bigEndian](std::size_t i) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(*bigEndian ? first << 8 | second : second << 8 | first);
    };
    std::string out;
    out.reserve(bytes.size() / 2);
    // A single byte left over at the end is dropped.
    for (; at + 1 < bytes.size(); at += 2) {
        char32_t code = unit(at);
        // The second half is read only when both its bytes are there; a high half at the very end
        // falls through to the replacement character.
        if (code >= 0xD800 && code < 0xDC00 && at + 3 < bytes.size() && unit(at + 2) >= 0xDC00
            && unit(at + 2) < 0xE000) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The
            // extra step over the second half adds to the loop's own.
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
            at += 2;
        } else if (code >= 0xD800 && code < 0xE000) {
            // A half without its partner is no character and has no valid UTF-8 form.
            code = 0xFFFD;
        }
        out += utf8Of(code);
    }
    return out;
}

std::u32string notInWindows1252(std::u32string_view text)
{
    std::u32string missing;
    for (const char32_t code : text) {
        // The search through what was already collected keeps a repeated character from being
        // listed twice.
        if (!byteOf(code) && missing.find(code) == std::u32string::npos)
            missing += code;
    }
    return missing;
}

} // namespace brennwerk
