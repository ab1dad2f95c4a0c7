// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/filenametext.h"

#include "core/system/codepage.h"

namespace brennwerk {

namespace {

// Turns a file name's bytes into UTF-16 and back without losing bytes that are not valid UTF-8.
// fileNameText() decodes one character at a time and moves each undecodable byte into
// U+DC80..U+DCFF; fileNameBytes() takes this offset off again. shownFileName() replaces those
// units with readable characters, so its result no longer leads back to the original bytes and
// serves only for display.
constexpr char32_t escapedBytes = 0xDC00;

// The character that begins at `at` and its length; 0 for a byte that
// begins no valid UTF-8 sequence.
std::pair<char32_t, std::size_t> decodeAt(std::string_view text, std::size_t at)
{
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80)
        return {byte, 1};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if ((byte & 0xE0) == 0xC0) {
        length = 2, code = byte & 0x1F, least = 0x80;
    } else if ((byte & 0xF0) == 0xE0) {
        length = 3, code = byte & 0x0F, least = 0x800;
    } else if ((byte & 0xF8) == 0xF0) {
        length = 4, code = byte & 0x07, least = 0x10000;
    } else {
        return {0, 0};
    }
    if (at + length > text.size())
        return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return {0, 0};
        code = code << 6 | (next & 0x3F);
    }
    // Overlong forms are refused: C0 80 would give 0, below the least value 0x80 for two bytes.
    // Encoded surrogates are refused too, or ED B2 80 would yield U+DC80 and be taken for the
    // escaped byte 0x80.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
        return {0, 0};
    return {code, length};
}

void appendUtf16(std::u16string &out, char32_t code)
{
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
        return;
    }
    code -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code >> 10));
    out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

bool escapedByte(char16_t unit)
{
    // Bytes below 0x80 always decode, so only the upper half of the byte range is ever escaped.
    return unit >= escapedBytes + 0x80 && unit <= escapedBytes + 0xFF;
}

} // namespace

std::u16string fileNameText(std::string_view name)
{
    std::u16string text;
    for (std::size_t at = 0; at < name.size();) {
        const auto [code, length] = decodeAt(name, at);
        if (length == 0) {
            text += static_cast<char16_t>(escapedBytes + static_cast<unsigned char>(name[at]));
            // Only one byte is passed over, so a valid character right after a broken lead byte is
            // still found.
            ++at;
        } else {
            appendUtf16(text, code);
            at += length;
        }
    }
    return text;
}

std::string fileNameBytes(std::u16string_view text)
{
    std::string name;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at];
        // Pairs are tested before escapes because a real low half can lie in the escape range:
        // D83D DC80 is U+1F480, and its second unit is not the byte 0x80.
        if (unit >= 0xD800 && unit < 0xDC00 && at + 1 < text.size() && text[at + 1] >= 0xDC00
            && text[at + 1] < 0xE000) {
            name += utf8Of(0x10000 + (char32_t(unit - 0xD800) << 10) + (text[at + 1] - 0xDC00));
            ++at;
        } else if (escapedByte(unit)) {
            name += static_cast<char>(unit - escapedBytes);
        } else {
            name += utf8Of(unit);
        }
    }
    return name;
}

std::u16string shownFileName(std::u16string_view text)
{
    std::u16string shown;
    for (const char16_t unit : text) {
        if (!escapedByte(unit)) {
            shown += unit;
            continue;
        }
        // The escaped byte 0xE4 becomes C3 A4 in UTF-8, which fileNameText() decodes to the single
        // unit U+00E4.
        const std::string character = windows1252ToUtf8(static_cast<unsigned char>(unit - escapedBytes));
        shown += fileNameText(character);
    }
    return shown;
}

} // namespace brennwerk
