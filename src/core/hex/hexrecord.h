// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brennwerk {

// One line of an Intel HEX file as the conversion reads it.
struct TDatensatz {
    int anzahl = 0;
    std::uint16_t adresse = 0;
    // Everything from the tenth character on: data pairs, checksum, trailing text.
    std::string daten;
    int typ = 0;
};

// Where the line's record begins: its first colon, when the colon and the ten
// hex digits of a record's count, address, type and checksum follow; npos
// when the line holds none.
std::size_t recordStart(const std::string &line);

// Lines are UTF-8; positions and lengths count characters.
// Parses one record line; character 1 (the colon) is not looked at.
// A field cut short by the line's end holds fewer characters. A field that
// is empty or holds a non-hex character raises ConversionError for
// "$" followed by the field's characters. Count and checksum are checked by
// checkedRecordBytes.
void konvertiere(const std::string &zeile, TDatensatz &satz);

// The record's data bytes, when its checksum, the two digits right after
// them, makes all the record's bytes add up to zero; the one place a record's
// checksum is checked. Whether text may follow is the caller's to decide.
std::optional<std::vector<std::uint8_t>> checkedRecordBytes(const TDatensatz &satz);

// The value of the hex text of up to `length` characters of text from
// `position` (counted from 0), read like a record field.
int hexField(const std::string &text, std::size_t position, std::size_t length);

// Reads fields one after the other, each where the last one ended, as
// hexField reads them; a record's bytes cost what its length says, where
// hexField counts its characters from the start each time.
class HexFields {
public:
    // Starts `position` characters into the text.
    HexFields(const std::string &text, std::size_t position);
    int next(std::size_t length);

private:
    const std::string &m_text;
    std::size_t m_offset;
};

} // namespace brennwerk
