// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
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

enum class ExportFormat { Excel, Xlsx, Csv };

// The smaller of what gnumeric 1.12 and LibreOffice 7.4 read of the bare BIFF
// stream: gnumeric drops the rows from 16384 on and the columns from 256 on.
constexpr std::size_t excelRowLimit = 16384;
constexpr std::size_t excelColumnLimit = 256;
// The sheet of an Office Open XML workbook.
constexpr std::size_t xlsxRowLimit = 1048576;
constexpr std::size_t xlsxColumnLimit = 16384;
// CSV has no row limit; its columns keep the limit of the .xls.
constexpr std::size_t csvColumnLimit = excelColumnLimit;

// The formats this build writes, the default first: .xlsx only where it was
// built with libxlsxwriter.
std::vector<ExportFormat> writtenFormats();

// The formats that hold a list of valueCount values laid out in spaltenzahl
// (at least 1) columns, and the refusal of the first one that does not,
// naming those that do.
struct ExportChoice {
    std::vector<ExportFormat> formats;
    std::string message;
};
ExportChoice exportChoice(std::size_t valueCount, int spaltenzahl);

// Empty when the format holds a table whose values reach into `rows` rows and
// `columns` columns; otherwise the refusal naming the limit and those of the
// offered formats that hold it.
std::string exportRefusal(ExportFormat format, std::size_t rows, std::size_t columns,
                          const std::vector<ExportFormat> &offered);

// The format a file name's extension asks for among those written (or
// `among`), else the one chosen in the dialog.
ExportFormat exportFormatOf(const std::string &path, ExportFormat chosen,
                            const std::vector<ExportFormat> &among = writtenFormats());

// Raised, before the file is created, for a table whose values the format cannot hold.
class ExportLimitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reset to one cell holding "0".
void clear_Tabelle(ExportTable &table);

// Lays the list out row by row in spaltenzahl (at least 1) columns, after clear_Tabelle.
void mache_Tabelle(const std::vector<std::string> &liste, int spaltenzahl, ExportTable &table);

// Writes the non-empty cells as integers: to Excel column by column, each top
// to bottom; to the workbook and to CSV row by row. Raises ExportLimitError,
// std::runtime_error or ConversionError.
void schreibe_Tabelle(const ExportTable &table, const std::string &path, ExportFormat format);

} // namespace brennwerk
