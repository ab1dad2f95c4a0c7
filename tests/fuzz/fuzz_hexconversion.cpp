// HEX text as the window and brennwerk-upload read it: the file read, the
// record lines, the conversion into the flash word table and the relocation.
#include "flashtable.h"
#include "hexconversion.h"
#include "hexfile.h"
#include "intconv.h"
#include "memoryfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static MemoryFile file;
    file.fill(data, size);
    std::vector<std::string> lines = brennwerk::readHexFile(file.path());
    brennwerk::FlashTable table;
    try {
        if (brennwerk::convertHex(lines, table, {}) == brennwerk::FillResult::Complete) {
            // Every complete conversion points word 0 at the bootloader (0xC3AF).
            if (table.cell(1, 1) != "175" || table.cell(2, 1) != "195")
                std::abort();
        }
    } catch (const brennwerk::ConversionError &) {
        // A field that is no hexadecimal number: refused with its message.
    }
    return 0;
}
