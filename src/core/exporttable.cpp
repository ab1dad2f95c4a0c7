/*
 * Holds text cells in rows of varying width, fills them from a flat list and writes them as
 * integers through BiffWriter. mache_Tabelle resets the table, sizes it for the list and then
 * places the values; schreibe_Tabelle checks the positions of the non-empty cells before it makes
 * the writer. The table's width is only a bound for setCell, while the stored rows tell how far
 * the cells reach.
 */
#include "exporttable.h"

#include "biffwriter.h"
#include "intconv.h"

#include <algorithm>

namespace brennwerk {

namespace {
constexpr int designedColumns = 4;
constexpr int designedRows = 1000;
// The cell records address rows and columns with 16 bits.
constexpr int highestIndex = 65535;

// cell returns a reference, so the empty text it hands out must outlive the call.
const std::string noText;
} // namespace

ExportTable::ExportTable()
    : m_columnCount(designedColumns)
    , m_rows(designedRows)
{
}

int ExportTable::columnCount() const
{
    return m_columnCount;
}

int ExportTable::rowCount() const
{
    return static_cast<int>(m_rows.size());
}

// The widest stored row decides, and a cell set to empty text still widens its row, so the last
// used column may be empty throughout.
int ExportTable::usedColumnCount() const
{
    std::size_t width = 0;
    for (const auto &row : m_rows)
        width = std::max(width, row.size());
    return static_cast<int>(width);
}

// Narrowing drops the texts beyond the new width for good, which keeps every row within
// m_columnCount; widening leaves the rows alone.
void ExportTable::setColumnCount(int count)
{
    m_columnCount = count;
    for (auto &row : m_rows) {
        if (static_cast<int>(row.size()) > count)
            row.resize(count);
    }
}

void ExportTable::setRowCount(int count)
{
    m_rows.resize(count);
}

// A row outside the table throws, but a column past the stored cells reads as empty.
const std::string &ExportTable::cell(int column, int row) const
{
    const auto &cells = m_rows.at(row);
    return column < static_cast<int>(cells.size()) ? cells[column] : noText;
}

void ExportTable::setCell(int column, int row, std::string text)
{
    if (column < 0 || column >= m_columnCount)
        throw std::out_of_range("column outside the export table");
    auto &cells = m_rows.at(row);
    if (column >= static_cast<int>(cells.size()))
        cells.resize(column + 1);
    cells[column] = std::move(text);
}

void ExportTable::clear()
{
    m_columnCount = 1;
    m_rows.assign(1, {});
}

ExportLimitError::ExportLimitError()
    : std::runtime_error("Zu viele Werte für eine Tabelle: höchstens 65536 Zeilen und 65536 Spalten")
{
}

void clear_Tabelle(ExportTable &table, const std::function<void()> &processMessages)
{
    table.clear();
    if (processMessages)
        processMessages();
    table.setCell(0, 0, "0");
}

void mache_Tabelle(const std::vector<std::string> &liste, int spaltenzahl, ExportTable &table,
                   const std::function<void()> &processMessages)
{
    // Checked before the table is cleared, so a refused call leaves it as it was; the divisions
    // below rely on it too.
    if (spaltenzahl < 1)
        throw std::invalid_argument("Spaltenzahl muss positiv sein!");
    clear_Tabelle(table, processMessages);
    // Other handlers may have changed the list while messages were processed.
    const std::size_t count = liste.size();
    const std::size_t columns = static_cast<std::size_t>(spaltenzahl);
    // 10 values in 4 columns give 2 full rows and 1 for the remaining 2, so 3 rows. An empty list
    // gives 1 row, which keeps the "0" from clear_Tabelle.
    const std::size_t rows = std::max<std::size_t>(count / columns, 1) + (count % columns != 0 ? 1 : 0);
    // Both sizes must be set before the cells, since the cleared table is 1 by 1 and setCell
    // throws outside it.
    table.setRowCount(static_cast<int>(rows));
    table.setColumnCount(spaltenzahl);
    // Value 9 in 4 columns lands in column 1 of row 2.
    for (std::size_t i = 0; i < count; ++i)
        table.setCell(static_cast<int>(i % columns), static_cast<int>(i / columns), liste[i]);
}

void schreibe_Tabelle(const ExportTable &table, const std::string &path)
{
    const int usedColumns = table.usedColumnCount();
    // Only non-empty cells count: a text in row 65535 passes, one in row 65536 is refused.
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < usedColumns; ++column) {
            if (!table.cell(column, row).empty() && (row > highestIndex || column > highestIndex))
                throw ExportLimitError();
        }
    }
    BiffWriter file(path);
    file.writeBof();
    for (int column = 0; column < usedColumns; ++column) {
        for (int row = 0; row < table.rowCount(); ++row) {
            const std::string &text = table.cell(column, row);
            // The check above guarantees that both indices fit into 16 bits here.
            if (!text.empty())
                file.schreibe_Zelle(static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(row),
                                    rkInteger(strToInt(text)));
        }
    }
    file.writeEof();
    file.close();
}

} // namespace brennwerk
