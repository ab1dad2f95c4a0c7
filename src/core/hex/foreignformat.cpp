// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/hex/foreignformat.h"

#include "core/hex/hexrecord.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace brennwerk {

namespace {

bool blank(const std::string &line)
{
    return std::all_of(line.begin(), line.end(), [](unsigned char c) { return c == ' ' || c == '\t'; });
}

// Control bytes that text files do not hold; tab and form feed do occur.
bool holdsBinary(const std::string &line)
{
    return std::any_of(line.begin(), line.end(),
                       [](unsigned char c) { return (c < 0x20 && c != '\t' && c != '\f') || c == 0x7F; });
}

// At the line's start, or behind other characters where the conversion
// refuses it with its line.
bool holdsRecordAnywhere(const std::string &line)
{
    return recordStart(line) != std::string::npos;
}

bool sRecord(const std::string &line)
{
    return line.size() >= 2 && line[0] == 'S' && std::isdigit(static_cast<unsigned char>(line[1]));
}

} // namespace

std::optional<ForeignFormat> foreignFormat(const std::vector<std::string> &lines)
{
    constexpr std::string_view elfMagic = "\x7f"
                                          "ELF";
    if (!lines.empty() && lines.front().starts_with(elfMagic))
        return ForeignFormat::Elf;
    if (std::any_of(lines.begin(), lines.end(), holdsRecordAnywhere))
        return std::nullopt;
    if (std::all_of(lines.begin(), lines.end(), blank))
        return ForeignFormat::Empty;
    if (std::any_of(lines.begin(), lines.end(), holdsBinary))
        return ForeignFormat::Binary;
    if (std::all_of(lines.begin(), lines.end(), [](const std::string &line) { return blank(line) || sRecord(line); }))
        return ForeignFormat::SRecords;
    return ForeignFormat::Text;
}

} // namespace brennwerk
