#include "relocation.h"

#include "intconv.h"

namespace brennwerk {

void ErsetzeSpruenge(FlashTable &table, const std::function<void()> &processMessages)
{
    const int word0 = strToInt(table.cell(2, 1)) * 256 + strToInt(table.cell(1, 1));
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
