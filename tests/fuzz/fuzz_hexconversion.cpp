// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// HEX text as the window and brennwerk-upload read it: the file read, the
// record lines, the conversion into the flash word table and the relocation.
// The table must hold exactly the bytes of the records, or the file is refused;
// and a file whose records are all sound is never refused.
#include "core/hex/flashtable.h"
#include "core/hex/hexconversion.h"
#include "core/hex/hexfile.h"
#include "fuzz/memoryfile.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int programBytes = 1886; // words 0 to 942

// What the records say, read apart from the conversion.
struct Expected {
    // Every record whole, its checksum right, its data in the program area,
    // every extended address record two bytes long, none after the end record
    // and none behind other characters in its line, no ELF header in front,
    // and no byte given twice with different values.
    bool sound = true;
    std::array<int, programBytes> bytes{};
    std::array<bool, programBytes> given{};
};

// The bytes of a record line: its hex digits after the colon, up to the first
// other character, in pairs. Empty when the digits do not make a whole record.
std::optional<std::vector<int>> recordBytes(const std::string &line)
{
    std::size_t end = 1;
    while (end < line.size() && std::isxdigit(static_cast<unsigned char>(line[end])))
        ++end;
    const std::size_t digits = end - 1;
    if (digits < 10 || digits % 2 != 0)
        return std::nullopt;
    std::vector<int> bytes;
    for (std::size_t i = 1; i < end; i += 2)
        bytes.push_back(std::stoi(line.substr(i, 2), nullptr, 16));
    if (bytes.size() != std::size_t(bytes[0]) + 5)
        return std::nullopt;
    int sum = 0;
    for (const int byte : bytes)
        sum += byte;
    if (sum % 256 != 0)
        return std::nullopt;
    return bytes;
}

// A line that does not begin with a colon but has one with the ten digits of
// a record's fields after it.
bool recordBehindText(const std::string &line)
{
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string::npos)
        return false;
    std::size_t digits = 0;
    while (colon + 1 + digits < line.size() && std::isxdigit(static_cast<unsigned char>(line[colon + 1 + digits])))
        ++digits;
    return digits >= 10;
}

Expected expectedBytes(const std::vector<std::string> &lines)
{
    Expected expected;
    if (!lines.empty()
        && lines.front().starts_with("\x7f"
                                     "ELF")) {
        expected.sound = false;
        return expected;
    }
    for (const std::string &line : lines) {
        if (recordBehindText(line)) {
            expected.sound = false;
            return expected;
        }
    }
    std::uint32_t base = 0;
    bool ended = false;
    for (const std::string &line : lines) {
        if (line.empty() || line[0] != ':')
            continue;
        const auto bytes = recordBytes(line);
        if (!bytes || ended) {
            expected.sound = false;
            return expected;
        }
        const int count = (*bytes)[0];
        const int address = (*bytes)[1] * 256 + (*bytes)[2];
        const int type = (*bytes)[3];
        ended = type == 1;
        if (type == 2 || type == 4) {
            if (count != 2) {
                expected.sound = false;
                return expected;
            }
            base = std::uint32_t((*bytes)[4] * 256 + (*bytes)[5]) << (type == 2 ? 4 : 16);
        }
        if (type != 0)
            continue;
        if (base != 0 || address >= programBytes || address + count > programBytes) {
            expected.sound = false;
            return expected;
        }
        for (int i = 0; i < count; ++i) {
            const std::size_t at = std::size_t(address) + std::size_t(i);
            const int byte = (*bytes)[4 + std::size_t(i)];
            if (expected.given[at] && expected.bytes[at] != byte) {
                expected.sound = false;
                return expected;
            }
            expected.given[at] = true;
            expected.bytes[at] = byte;
        }
    }
    return expected;
}

int byteAt(const Expected &expected, int address)
{
    return expected.bytes[std::size_t(address)];
}

void expectWord(const brennwerk::FlashTable &table, int index, int value)
{
    if (table.word(index) != brennwerk::FlashWord{value & 0xFF, value >> 8})
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static MemoryFile file;
    file.fill(data, size);
    std::vector<std::string> lines = brennwerk::readHexFile(file.path());
    const Expected expected = expectedBytes(lines);
    const int word0 = byteAt(expected, 0) | byteAt(expected, 1) << 8;
    const int target = (word0 & 0x0FFF) + 1;
    const bool startsWithJump = (word0 & 0xF000) == 0xC000 && target <= 942;

    brennwerk::FlashTable table;
    const bool complete = brennwerk::convertHex(lines, table).complete();
    if (complete != (expected.sound && startsWithJump))
        std::abort();
    if (!complete)
        return 0;
    // Word 0 leads into the bootloader, word 943 to the program's own start.
    expectWord(table, 0, 0xC3AF);
    for (int word = 1; word <= 942; ++word)
        expectWord(table, word, byteAt(expected, 2 * word) | byteAt(expected, 2 * word + 1) << 8);
    expectWord(table, 943, 0xC000 | ((target - 943 - 1) & 0x0FFF));
    return 0;
}
