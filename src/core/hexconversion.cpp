#include "hexconversion.h"

#include "hexrecord.h"
#include "relocation.h"

#include <cstdio>

namespace brennwerk {

namespace {
// Rows 1..943 take the program's words 0..942; word 943 is the relocation's.
constexpr int lastStartRow = FlashTable::relocationRow - 1;
constexpr int programBytes = 2 * lastStartRow;
constexpr int dataRecord = 0;
constexpr int extendedSegmentAddress = 2;
constexpr int extendedLinearAddress = 4;
} // namespace

void removeNonRecordLines(std::vector<std::string> &lines)
{
    std::erase_if(lines, [](const std::string &line) { return line.empty() || line.front() != ':'; });
}

std::string ConversionResult::message() const
{
    switch (fill) {
    case FillResult::Complete:
        break;
    case FillResult::TooLarge:
        return "HEX-Datei zu groß!";
    case FillResult::OutsideFlash: {
        char address[16];
        std::snprintf(address, sizeof address, "0x%X", static_cast<unsigned>(this->address));
        return std::string("HEX-Datei enthält Daten außerhalb des Flash-Speichers (Adresse ") + address
            + "). Übertragen werden nur Programmdaten für den Flash-Speicher.";
    }
    }
    return {};
}

ConversionResult fillTable(const std::vector<std::string> &lines, FlashTable &table)
{
    TDatensatz satz;
    std::uint32_t base = 0;
    for (const std::string &line : lines) {
        konvertiere(line, satz);
        if (satz.typ == extendedSegmentAddress || satz.typ == extendedLinearAddress) {
            const auto value = static_cast<std::uint32_t>(hexField(satz.daten, 0, 4));
            base = satz.typ == extendedSegmentAddress ? value << 4 : value << 16;
            continue;
        }
        if (satz.typ != dataRecord)
            continue;
        if (base != 0)
            return {FillResult::OutsideFlash, base + satz.adresse};
        const int row = satz.adresse / 2 + 1;
        // The first byte decides even for an empty record; every other byte must fit as well.
        if (row > lastStartRow || satz.adresse + satz.anzahl > programBytes)
            return {FillResult::TooLarge};
        for (int k = 0; k < satz.anzahl / 2; ++k) {
            table.setCell(1, row + k, std::to_string(hexField(satz.daten, 4 * k, 2)));
            table.setCell(2, row + k, std::to_string(hexField(satz.daten, 4 * k + 2, 2)));
        }
    }
    return {};
}

ConversionResult convertHex(std::vector<std::string> &lines, FlashTable &table,
                            const std::function<void()> &processMessages)
{
    table.init();
    removeNonRecordLines(lines);
    const ConversionResult result = fillTable(lines, table);
    if (result.complete())
        ErsetzeSpruenge(table, processMessages);
    return result;
}

} // namespace brennwerk
