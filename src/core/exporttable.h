#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brennwerk {

// The table the received values are laid out in before they are written:
// text cells by column and row, both from 0. Cells never written are empty.
class ExportTable {
public:
    ExportTable(); // 4 columns by 1000 rows of empty cells, as designed

    int columnCount() const;
    int rowCount() const;
    // Columns from this one on hold only empty cells.
    int usedColumnCount() const;
    void setColumnCount(int count);
    void setRowCount(int count);
    const std::string &cell(int column, int row) const;
    void setCell(int column, int row, std::string text);
    // One column by one row, and every cell empty, also those outside that size.
    void clear();

private:
    int m_columnCount;
    // Row by row, each row only as wide as its last written cell.
    std::vector<std::vector<std::string>> m_rows;
};

// Raised for a table whose cells cannot all be addressed in the file.
class ExportLimitError : public std::runtime_error {
public:
    ExportLimitError();
};

// Reset to one cell holding "0"; processMessages runs between the resize and that write.
void clear_Tabelle(ExportTable &table, const std::function<void()> &processMessages);

// Lays the list out row by row in spaltenzahl (at least 1) columns, after clear_Tabelle.
void mache_Tabelle(const std::vector<std::string> &liste, int spaltenzahl, ExportTable &table,
                   const std::function<void()> &processMessages);

// Writes the non-empty cells column by column, each top to bottom. Raises
// ExportLimitError before creating the file when a cell lies beyond row or
// column 65535; std::runtime_error or ConversionError for everything else.
void schreibe_Tabelle(const ExportTable &table, const std::string &path);

} // namespace brennwerk
