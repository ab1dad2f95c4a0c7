// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/hex/hexrecord.h"

#include "core/values/intconv.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace brennwerk {

namespace {

// Byte offset of the character `count` characters after byte offset `from`;
// lines are UTF-8, and fields are counted in characters, not bytes.
std::size_t skipCharacters(const std::string &text, std::size_t from, std::size_t count)
{
    std::size_t offset = from;
    for (; count > 0 && offset < text.size(); --count) {
        ++offset;
        while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80)
            ++offset;
    }
    return offset;
}

bool holdsRecord(std::string_view text)
{
    return text.size() >= 11 && text.front() == ':'
        && std::all_of(text.begin() + 1, text.begin() + 11, [](unsigned char c) { return std::isxdigit(c); });
}

} // namespace

std::size_t recordStart(const std::string &line)
{
    const std::size_t colon = line.find(':');
    return colon != std::string::npos && holdsRecord(std::string_view(line).substr(colon)) ? colon : std::string::npos;
}

int hexField(const std::string &text, std::size_t position, std::size_t length)
{
    return HexFields(text, position).next(length);
}

HexFields::HexFields(const std::string &text, std::size_t position)
    : m_text(text)
    , m_offset(skipCharacters(text, 0, position))
{
}

int HexFields::next(std::size_t length)
{
    const std::size_t begin = m_offset;
    m_offset = skipCharacters(m_text, begin, length);
    return strToInt("$" + m_text.substr(begin, m_offset - begin));
}

void konvertiere(const std::string &zeile, TDatensatz &satz)
{
    satz.anzahl = hexField(zeile, 1, 2);
    const int high = hexField(zeile, 3, 2);
    const int low = hexField(zeile, 5, 2);
    satz.adresse = static_cast<std::uint16_t>(high * 256 + low);
    satz.typ = hexField(zeile, 7, 2);
    satz.daten = zeile.substr(skipCharacters(zeile, 0, 9));
}

std::optional<std::vector<std::uint8_t>> checkedRecordBytes(const TDatensatz &satz)
{
    std::vector<std::uint8_t> bytes;
    unsigned sum = unsigned(satz.anzahl) + (satz.adresse >> 8) + (satz.adresse & 0xFFu) + unsigned(satz.typ);
    HexFields fields(satz.daten, 0);
    for (int i = 0; i < satz.anzahl; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(fields.next(2)));
        sum += bytes.back();
    }
    sum += unsigned(fields.next(2));
    if (sum % 256 != 0)
        return std::nullopt;
    return bytes;
}

} // namespace brennwerk
