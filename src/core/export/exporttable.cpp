// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/export/exporttable.h"

#include "core/export/biffwriter.h"
#include "core/export/csvwriter.h"
#include "core/export/workbookwriter.h"
#include "core/values/intconv.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace brennwerk {

namespace {
// Holds values as a table of texts and writes them as worksheet records, as CSV or, where a
// workbook writer is present, as a workbook. mache_Tabelle spreads a flat list over rows and
// columns; schreibe_Tabelle measures the filled cells against the format's limits and then passes
// the table to that format's writer. exportChoice answers the same question of limits from a bare
// value count, without needing a table. Both get limits and wording from formatLimits by way of
// exportRefusal.
constexpr int designedColumns = 4;
constexpr int designedRows = 1000;
// cell returns a reference, so the empty text it gives for cells not stored has to outlive the
// call.
const std::string noText;

bool endsWith(const std::string &path, const std::string &extension)
{
    if (path.size() < extension.size())
        return false;
    // Only the path's characters are lowered, so extension must be given in lower case. The cast
    // keeps bytes above 127, as in UTF-8 names, from reaching tolower as negative values.
    return std::equal(
        extension.begin(), extension.end(), path.end() - static_cast<std::ptrdiff_t>(extension.size()),
        [](char wanted, char given) { return wanted == std::tolower(static_cast<unsigned char>(given)); });
}

struct FormatLimits {
    ExportFormat format;
    const char *extension;
    // As the refusal and the offer of another format name it.
    const char *refusedAs;
    const char *offeredAs;
    std::size_t rows;
    std::size_t columns;
};

// Every format needs an entry here, because limitsOf dereferences the search result without
// testing for a miss. CSV's row limit is the largest size_t, which means none.
constexpr FormatLimits formatLimits[] = {
    {ExportFormat::Excel, ".xls", "Excel", "Excel", excelRowLimit, excelColumnLimit},
    {ExportFormat::Xlsx, ".xlsx", "eine Excel-Arbeitsmappe", "Excel-Arbeitsmappe", xlsxRowLimit, xlsxColumnLimit},
    {ExportFormat::Csv, ".csv", "CSV", "CSV", std::numeric_limits<std::size_t>::max(), csvColumnLimit},
};

const FormatLimits &limitsOf(ExportFormat format)
{
    return *std::find_if(std::begin(formatLimits), std::end(formatLimits),
                         [format](const FormatLimits &limits) { return limits.format == format; });
}

bool holds(const FormatLimits &limits, std::size_t rows, std::size_t columns)
{
    return rows <= limits.rows && columns <= limits.columns;
}

} // namespace

// Returns an empty text when the format holds the table. Otherwise it names the limit exceeded and
// those offered formats that would hold it; the refused format can be among offered without being
// proposed, since it fails the same test.
std::string exportRefusal(ExportFormat format, std::size_t rows, std::size_t columns,
                          const std::vector<ExportFormat> &offered)
{
    const FormatLimits &limits = limitsOf(format);
    if (holds(limits, rows, columns))
        return {};
    std::string others;
    std::size_t widest = 0;
    for (const ExportFormat written : offered) {
        const FormatLimits &other = limitsOf(written);
        widest = std::max(widest, other.columns);
        if (holds(other, rows, columns))
            others += (others.empty() ? "" : " oder ") + std::string(other.offeredAs);
    }
    // No offered format fits and even the widest has too few columns, so the text speaks of tables
    // in general instead of one format.
    if (others.empty() && columns > widest)
        return "Zu viele Spalten für eine Tabelle: höchstens " + std::to_string(widest) + " Spalten!";
    // When rows and columns are both too many, the columns are reported.
    std::string text = columns > limits.columns ? "Zu viele Spalten für " + std::string(limits.refusedAs)
            + ": höchstens " + std::to_string(limits.columns) + " Spalten!"
                                                : "Zu viele Werte für " + std::string(limits.refusedAs) + ": höchstens "
            + std::to_string(limits.rows) + " Zeilen!";
    if (!others.empty())
        text += " Als " + others + " lassen sie sich speichern.";
    return text;
}

namespace {

std::string refusal(ExportFormat format, std::size_t rows, std::size_t columns)
{
    return exportRefusal(format, rows, columns, writtenFormats());
}

// Refuses, before anything is written, a table whose values the format loses.
void checkLimits(const ExportTable &table, ExportFormat format)
{
    // Measures up to the last filled cell, so empty rows at the end do not count: a single value
    // in column 2, row 9 gives 10 rows and 3 columns.
    std::size_t rows = 0;
    std::size_t columns = 0;
    const int usedColumns = table.usedColumnCount();
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < usedColumns; ++column) {
            if (!table.cell(column, row).empty()) {
                rows = static_cast<std::size_t>(row) + 1;
                columns = std::max(columns, static_cast<std::size_t>(column) + 1);
            }
        }
    }
    const std::string text = refusal(format, rows, columns);
    if (!text.empty())
        throw ExportLimitError(text);
}

void writeExcel(const ExportTable &table, const std::string &path)
{
    const int usedColumns = table.usedColumnCount();
    BiffWriter file(path);
    file.writeBof();
    for (int column = 0; column < usedColumns; ++column) {
        for (int row = 0; row < table.rowCount(); ++row) {
            const std::string &text = table.cell(column, row);
            // Empty cells get no record. The casts to 16 bits are not checked here;
            // schreibe_Tabelle runs checkLimits beforehand.
            if (!text.empty())
                file.schreibe_Zelle(static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(row),
                                    rkInteger(strToInt(text)));
        }
    }
    file.writeEof();
    file.close();
}

void writeCsv(const ExportTable &table, const std::string &path)
{
    const int usedColumns = table.usedColumnCount();
    CsvWriter file(path);
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < usedColumns; ++column) {
            const std::string &text = table.cell(column, row);
            if (!text.empty())
                file.writeCell(column, strToInt(text));
        }
        // Empty rows are ended too, which keeps line positions in the file equal to table rows.
        file.endRow();
    }
    file.close();
}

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

// The widest stored row, which can be less than columnCount, since rows grow only when setCell
// needs them to.
int ExportTable::usedColumnCount() const
{
    std::size_t width = 0;
    for (const auto &row : m_rows)
        width = std::max(width, row.size());
    return static_cast<int>(width);
}

void ExportTable::setColumnCount(int count)
{
    m_columnCount = count;
    // Narrowing cuts stored cells off; widening stores nothing and only raises the bound setCell
    // checks.
    for (auto &row : m_rows) {
        if (static_cast<int>(row.size()) > count)
            row.resize(count);
    }
}

void ExportTable::setRowCount(int count)
{
    m_rows.resize(count);
}

const std::string &ExportTable::cell(int column, int row) const
{
    const auto &cells = m_rows.at(row);
    return column < static_cast<int>(cells.size()) ? cells[column] : noText;
}

void ExportTable::setCell(int column, int row, std::string text)
{
    // Checked explicitly because the resize below would otherwise widen the row past the table; a
    // bad row is caught by at().
    if (column < 0 || column >= m_columnCount)
        throw std::out_of_range("column outside the export table");
    auto &cells = m_rows.at(row);
    if (column >= static_cast<int>(cells.size()))
        cells.resize(column + 1);
    cells[column] = std::move(text);
}

void ExportTable::clear()
{
    // One row and one column remain, so cell (0, 0) can be set right afterwards.
    m_columnCount = 1;
    m_rows.assign(1, {});
}

std::vector<ExportFormat> writtenFormats()
{
    std::vector<ExportFormat> formats{ExportFormat::Excel, ExportFormat::Csv};
    // The workbook goes between the other two; exportChoice and the refusal texts keep this order.
    if (workbookWriter())
        formats.insert(formats.begin() + 1, ExportFormat::Xlsx);
    return formats;
}

ExportChoice exportChoice(std::size_t valueCount, int spaltenzahl)
{
    // An empty list still writes the "0" of the reset.
    const std::size_t values = std::max<std::size_t>(valueCount, 1);
    // A list shorter than one row fills only as many columns as it has values. spaltenzahl must
    // not be 0, as columns is the divisor of the next line, which rounds up: 10 values in 4
    // columns need 3 rows.
    const std::size_t columns = std::min(values, static_cast<std::size_t>(spaltenzahl));
    const std::size_t rows = (values + columns - 1) / columns;
    ExportChoice choice;
    for (const ExportFormat format : writtenFormats()) {
        std::string text = refusal(format, rows, columns);
        // Only the first refusal is kept as the message, although several formats may refuse.
        if (text.empty())
            choice.formats.push_back(format);
        else if (choice.message.empty())
            choice.message = std::move(text);
    }
    return choice;
}

ExportFormat exportFormatOf(const std::string &path, ExportFormat chosen, const std::vector<ExportFormat> &among)
{
    // The extension typed wins over the chosen format. "a.xlsx" does not match ".xls", because the
    // comparison covers the end of the path.
    for (const ExportFormat format : among) {
        if (endsWith(path, limitsOf(format).extension))
            return format;
    }
    return chosen;
}

void clear_Tabelle(ExportTable &table)
{
    table.clear();
    table.setCell(0, 0, "0");
}

void mache_Tabelle(const std::vector<std::string> &liste, int spaltenzahl, ExportTable &table)
{
    if (spaltenzahl < 1)
        throw std::invalid_argument("Spaltenzahl muss positiv sein!");
    // The reset also serves the empty list: its "0" stays, as the loop below then sets nothing.
    clear_Tabelle(table);
    const std::size_t count = liste.size();
    const std::size_t columns = static_cast<std::size_t>(spaltenzahl);
    const std::size_t rows = std::max<std::size_t>(count / columns, 1) + (count % columns != 0 ? 1 : 0);
    // The size must be set before the cells, since setCell throws outside it. For 10 values in 4
    // columns that is 2 full rows and 1 for the rest; the last value, i = 9, lands in column 1,
    // row 2.
    table.setRowCount(static_cast<int>(rows));
    table.setColumnCount(spaltenzahl);
    for (std::size_t i = 0; i < count; ++i)
        table.setCell(static_cast<int>(i % columns), static_cast<int>(i / columns), liste[i]);
}

void schreibe_Tabelle(const ExportTable &table, const std::string &path, ExportFormat format)
{
    // Comes before any writer opens the path, so a refused table leaves an existing file as it
    // was.
    checkLimits(table, format);
    if (format == ExportFormat::Excel)
        writeExcel(table, path);
    else if (format == ExportFormat::Csv)
        writeCsv(table, path);
    else if (const TableWriter writeWorkbook = workbookWriter())
        writeWorkbook(table, path);
    else
        throw std::invalid_argument("Excel-Arbeitsmappen schreibt dieses Programm nicht");
}

} // namespace brennwerk
