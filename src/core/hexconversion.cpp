#include "hexconversion.h"

#include "hexrecord.h"
#include "relocation.h"

#include <algorithm>

namespace brennwerk {

namespace {
// Rows 1..943 may start a record; row 944 is reached only by its later words.
constexpr int lastStartRow = FlashTable::relocationRow - 1;
constexpr int dataRecord = 0;
} // namespace

void removeNonRecordLines(std::vector<std::string> &lines)
{
    std::erase_if(lines, [](const std::string &line) { return line.empty() || line.front() != ':'; });
}

FillResult fillTable(const std::vector<std::string> &lines, FlashTable &table)
{
    TDatensatz satz;
    for (const std::string &line : lines) {
        konvertiere(line, satz);
        if (satz.typ != dataRecord)
            continue;
        const int row = satz.adresse / 2 + 1;
        if (row > lastStartRow)
            return FillResult::TooLarge;
        // Words that would land past the last row are dropped unread.
        const int words = std::min(satz.anzahl / 2, FlashTable::relocationRow - row + 1);
        for (int k = 0; k < words; ++k) {
            table.setCell(1, row + k, std::to_string(hexField(satz.daten, 4 * k, 2)));
            table.setCell(2, row + k, std::to_string(hexField(satz.daten, 4 * k + 2, 2)));
        }
    }
    return FillResult::Complete;
}

FillResult convertHex(std::vector<std::string> &lines, FlashTable &table,
                      const std::function<void()> &processMessages)
{
    table.init();
    removeNonRecordLines(lines);
    const FillResult result = fillTable(lines, table);
    if (result == FillResult::Complete)
        ErsetzeSpruenge(table, processMessages);
    return result;
}

} // namespace brennwerk
