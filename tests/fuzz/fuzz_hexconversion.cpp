// HEX text as the window and brennwerk-upload read it: the file read, the
// record lines, the conversion into the flash word table and the relocation.
#include "flashtable.h"
#include "hexconversion.h"
#include "hexfile.h"
#include "intconv.h"
#include "memoryfile.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Read apart from the conversion: a complete one never took a data byte at
// 0x75E or above, where the relocated jump and the bootloader lie.
bool dataAboveProgram(const std::vector<std::string> &lines)
{
    for (const std::string &line : lines) {
        if (line.size() < 9 || line[0] != ':')
            continue;
        bool clean = true;
        for (std::size_t k = 1; k < 9; ++k)
            clean = clean && std::isxdigit(static_cast<unsigned char>(line[k]));
        if (!clean || std::stoi(line.substr(7, 2), nullptr, 16) != 0)
            continue;
        const int count = std::stoi(line.substr(1, 2), nullptr, 16);
        const int address = std::stoi(line.substr(3, 4), nullptr, 16);
        if (address + std::max(count, 1) > 0x75E)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static MemoryFile file;
    file.fill(data, size);
    std::vector<std::string> lines = brennwerk::readHexFile(file.path());
    brennwerk::FlashTable table;
    const std::vector<std::string> read = lines;
    try {
        if (brennwerk::convertHex(lines, table, {}) == brennwerk::FillResult::Complete) {
            // Every complete conversion points word 0 at the bootloader (0xC3AF).
            if (table.cell(1, 1) != "175" || table.cell(2, 1) != "195")
                std::abort();
            if (dataAboveProgram(read))
                std::abort();
        }
    } catch (const brennwerk::ConversionError &) {
        // A field that is no hexadecimal number: refused with its message.
    }
    return 0;
}
