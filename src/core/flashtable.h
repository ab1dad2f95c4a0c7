#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace brennwerk {

// The flash word table: row r (1..944) holds word r - 1 of the program area
// as decimal text, column 1 the low byte, column 2 the high byte, column 3 "ok"
// once the transfer saw both bytes echoed. Row 0 and column 0 are headers;
// cell (0, 0) carries the transfer's status text.
class FlashTable {
public:
    static constexpr int columnCount = 4;
    static constexpr int fullRowCount = 945;
    // Row of the last program word, the one the relocation writes.
    static constexpr int relocationRow = 944;

    FlashTable();

    int rowCount() const;
    const std::string &cell(int column, int row) const;
    void setCell(int column, int row, std::string text);

    // Also clears conversionComplete().
    void init();
    bool leer(int row) const;

    // True once a conversion since the last init() ran to its end with the
    // relocation; a table left half-converted by a failure must not be sent.
    bool conversionComplete() const { return m_conversionComplete; }
    void setConversionComplete() { m_conversionComplete = true; }

    // Told about every cell write and every row-count change, so a view can follow.
    std::function<void(int column, int row)> cellChanged;
    std::function<void()> rowsChanged;

private:
    std::vector<std::array<std::string, columnCount>> m_rows;
    bool m_conversionComplete = false;
};

} // namespace brennwerk
