// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brennwerk {

// What a file chosen by mistake seems to be, where that is plain to see.
// Elf: the compiler's or linker's output, which begins with "\x7f" "ELF".
// Binary: a memory image such as avr-objcopy -O binary writes, with bytes
// that no text line holds. SRecords: Motorola S-records, every line "S0".."S9".
// Empty: no characters but blanks and line ends. Text: anything else.
enum class ForeignFormat { Empty, Elf, Binary, SRecords, Text };

// Nothing when some line holds an Intel HEX record, at its start or behind
// other characters, so that the faults are told by the record; otherwise what
// the lines seem to hold. An ELF file is told as such even if a line of it
// looks like a record by chance.
std::optional<ForeignFormat> foreignFormat(const std::vector<std::string> &lines);

} // namespace brennwerk
