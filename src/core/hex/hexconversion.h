// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/hex/flashtable.h"
#include "core/hex/foreignformat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brennwerk {

// Removes every line that is empty or does not begin with ':'.
void removeNonRecordLines(std::vector<std::string> &lines);

// Why a file is refused before any byte is sent.
// TooLarge: a data record begins at byte address 1886 or later, or one of its
// bytes lies there ("HEX-Datei zu groß!"); word 943 onwards belongs to the jump
// and the bootloader.
// OutsideFlash: a data record under a non-zero extended address (record types
// 02 and 04), such as the EEPROM section avr-objcopy writes at 0x810000.
// BadChecksum: a record whose checksum does not match its bytes, is cut short
// to one digit or is followed by more hex digits (a damaged count).
// NoStartJump: word 0 is no RJMP into the program (see startsWithJump), so the
// relocation could not lead the bootloader to the program's start.
// TextBeforeRecord: a line holds a record behind other characters; removed as
// a line that is no record, its bytes would silently be missing.
// AfterEndRecord: a record follows the end record, as in two files joined.
// BadAddressRecord: an extended address record whose count is not 2.
// BadCharacter: a record field holds a character that is no hex digit.
// CutShort: the line ends inside one of its record's fields.
// NoRecords: not one line begins with a record; the file is of another kind.
// Contradiction: two records give one byte address different bytes, as two
// programs joined or a linker's overlapping sections do (the same bytes twice
// are fine).
enum class FillResult {
    Complete,
    TooLarge,
    OutsideFlash,
    BadChecksum,
    NoStartJump,
    TextBeforeRecord,
    AfterEndRecord,
    BadAddressRecord,
    BadCharacter,
    CutShort,
    NoRecords,
    Contradiction
};

struct ConversionResult {
    FillResult fill = FillResult::Complete;
    // Full address of the refused record's first byte, for OutsideFlash; for
    // Contradiction the address of the byte given twice.
    std::uint32_t address = 0;
    // For BadChecksum, AfterEndRecord and BadAddressRecord: the record's line
    // among the record lines, counted from 1, and the record up to its
    // checksum ("…" when digits follow). For BadCharacter the same line and the
    // record up to the character ("…" when more follows), for CutShort the
    // whole line. For TextBeforeRecord: the line in the file and the characters
    // before the record. Control characters are shown as \xNN.
    int line = 0;
    std::string record = {};
    // For NoRecords: what the file seems to be.
    ForeignFormat format = ForeignFormat::Text;
    // For Contradiction: the record line that gave the byte first (line is
    // the later one), and the two bytes.
    int earlierLine = 0;
    int earlierByte = 0;
    int laterByte = 0;

    bool complete() const { return fill == FillResult::Complete; }
    // The text of the error box; empty when complete.
    std::string message() const;
    bool operator==(FillResult kind) const { return fill == kind; }
};

// Writes every data byte of the data records into the table at its own byte
// address: even addresses into the low byte of a word, odd ones into the high
// byte. Extended address records set the base of later data records, other
// record types are skipped; the checksum of every record is checked first.
// Stops at the first refused record and leaves the words written by earlier
// records in place.
ConversionResult fillTable(const std::vector<std::string> &lines, FlashTable &table);

// The one conversion, for the window and the command line alike: init, refuse
// a file of another kind, then a line with a record behind other characters
// (the lines stay as they are), remove the non-record lines (the caller shows
// what is left, also after a failure), fill, refuse a program whose word 0 is
// no jump into it, and relocate. Only then does the table report
// conversionComplete().
ConversionResult convertHex(std::vector<std::string> &lines, FlashTable &table);

} // namespace brennwerk
