/*
 * Keeps the flash words as text cells and tells a view of changes through two optional callbacks.
 * A cell is stored before cellChanged runs, so the callback can read the new text.
 */
#include "flashtable.h"

namespace brennwerk {

namespace {
// The row count the window is designed with, before the first reset.
constexpr int designedRowCount = 17;
} // namespace

FlashTable::FlashTable()
    : m_rows(designedRowCount)
{
}

int FlashTable::rowCount() const
{
    return static_cast<int>(m_rows.size());
}

const std::string &FlashTable::cell(int column, int row) const
{
    return m_rows.at(row).at(column);
}

void FlashTable::setCell(int column, int row, std::string text)
{
    m_rows.at(row).at(column) = std::move(text);
    if (cellChanged)
        cellChanged(column, row);
}

void FlashTable::init()
{
    m_conversionComplete = false;
    m_rows.resize(fullRowCount);
    // Announced before the cells are written, so a view has all rows when cellChanged arrives for
    // them.
    if (rowsChanged)
        rowsChanged();
    for (int row = 1; row < fullRowCount; ++row) {
        // Row 1 is labelled 0 and row 944 is labelled 943.
        setCell(0, row, std::to_string(row - 1));
        setCell(1, row, "0");
        setCell(2, row, "0");
        setCell(3, row, "");
    }
    setCell(1, 0, "LB");
    setCell(2, 0, "HB");
    setCell(3, 0, "OK?");
}

bool FlashTable::leer(int row) const
{
    return cell(1, row) == "0" && cell(2, row) == "0";
}

} // namespace brennwerk
