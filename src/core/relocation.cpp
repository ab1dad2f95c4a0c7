#include "relocation.h"

#include "bootloaderprotocol.h"
#include "intconv.h"

namespace brennwerk {

namespace {

int wordZero(const FlashTable &table)
{
    return strToInt(table.cell(2, 1)) * 256 + strToInt(table.cell(1, 1));
}

} // namespace

bool startsWithJump(const FlashTable &table)
{
    const int word0 = wordZero(table);
    const int target = (word0 & 0x0FFF) + 1;
    return (word0 & 0xF000) == 0xC000 && target < bootloader::relocatedWord;
}

void ErsetzeSpruenge(FlashTable &table, const std::function<void()> &processMessages)
{
    const int word0 = wordZero(table);
    // 0xB3AF moves an RJMP at word 0 to the same target from word 943;
    // division and remainder truncate toward zero, keeping the sign.
    const int v = word0 - 0xB3AF;
    const int row = FlashTable::relocationRow;
    table.setCell(1, row, std::to_string(v % 256));
    table.setCell(2, row, std::to_string(v / 256 + 0xC0));
    if (processMessages)
        processMessages();
    table.setCell(1, 1, std::to_string(0xAF));
    table.setCell(2, 1, std::to_string(0xC3));
    // Only a conversion that reached its end relocates.
    table.setConversionComplete();
}

} // namespace brennwerk
