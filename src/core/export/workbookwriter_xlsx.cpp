// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/export/workbookwriter.h"

#include "core/export/exporttable.h"
#include "core/export/savedvalues.h"
#include "core/export/workbookcheck.h"
#include "core/system/atomicfile.h"
#include "core/system/systemerror.h"
#include "core/values/intconv.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include <xlsxwriter.h>

namespace brennwerk {

namespace {

// The system's reason where a failed call left one. A library with a C
// runtime of its own (the DLL on Windows) leaves none in ours: then what its
// error tells, where that concerns the file, else the library's own words.
std::string failureOf(lxw_error error)
{
    if (errno != 0)
        return errnoText(errno);
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return errnoText(ENOMEM);
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return "Die Arbeitsmappe ließ sich nicht ganz auf den Datenträger schreiben; ist er voll oder "
               "schreibgeschützt?";
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return "Die Zwischendatei der Arbeitsmappe im Ordner für temporäre Dateien ließ sich nicht schreiben oder "
               "lesen; ist er voll?";
    default:
        return "Meldung von libxlsxwriter: " + std::string(lxw_strerror(error)) + ".";
    }
}

// A workbook of one sheet in the library's constant-memory mode: each row goes
// to a temporary file once the next one starts, so a long capture costs no
// more memory than a short one. Rows must come in order.
class Workbook {
public:
    // Written to writtenAt, its errors naming the user's file path.
    // sheetName: null for the library's "Sheet1".
    Workbook(const std::string &writtenAt, const std::string &path, const char *sheetName = nullptr)
        : m_path(path)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        m_workbook = workbook_new_opt(writtenAt.c_str(), &options);
        if (!m_workbook)
            throw writeError(path, errnoText(ENOMEM));
        m_sheet = workbook_add_worksheet(m_workbook, sheetName);
        if (!m_sheet)
            throw writeError(path, "Keine temporäre Datei für die Zeilen.");
    }

    ~Workbook()
    {
        if (!m_workbook)
            return;
        // Left open by the library when the workbook is freed unwritten.
        if (m_sheet && m_sheet->optimize_tmpfile) {
            std::fclose(m_sheet->optimize_tmpfile);
            m_sheet->optimize_tmpfile = nullptr;
        }
        lxw_workbook_free(m_workbook);
    }

    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    void writeNumber(std::size_t row, std::size_t column, double value)
    {
        check(worksheet_write_number(m_sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value,
                                     nullptr));
    }

    void writeText(std::size_t row, std::size_t column, const std::string &text)
    {
        check(worksheet_write_string(m_sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), text.c_str(),
                                     nullptr));
    }

    // A chart of lines through the points of each column after the first
    // over the first, rows 1 to `rows` below the header row 0, which names
    // the axes and the series; drawn by the spreadsheet program beside the
    // table, from the cells.
    void addLineChart(std::size_t rows, std::size_t columns)
    {
        lxw_chart *chart = workbook_add_chart(m_workbook, LXW_CHART_SCATTER_STRAIGHT);
        if (!chart)
            throw writeError(m_path, errnoText(ENOMEM));
        const char *sheet = m_sheet->name;
        const auto lastRow = static_cast<lxw_row_t>(rows);
        for (std::size_t column = 1; column < columns; ++column) {
            const auto col = static_cast<lxw_col_t>(column);
            lxw_chart_series *series = chart_add_series(chart, nullptr, nullptr);
            if (!series)
                throw writeError(m_path, errnoText(ENOMEM));
            chart_series_set_categories(series, sheet, 1, 0, lastRow, 0);
            chart_series_set_values(series, sheet, 1, col, lastRow, col);
            chart_series_set_name_range(series, sheet, 0, col);
        }
        chart_axis_set_name_range(chart->x_axis, sheet, 0, 0);
        chart_axis_set_name(chart->y_axis, "Wert");
        lxw_chart_options placement{};
        placement.x_scale = 2;
        placement.y_scale = 1.5;
        check(worksheet_insert_chart_opt(m_sheet, 1, static_cast<lxw_col_t>(columns + 1), chart, &placement));
    }

    void close()
    {
        // The library does not check its writes to the rows' temporary file:
        // a full temporary folder would silently cut the sheet short.
        std::FILE *rows = m_sheet->optimize_tmpfile;
        if (std::fflush(rows) != 0 || std::ferror(rows))
            throw writeError(m_path, errnoText(errno));
        errno = 0;
        const lxw_error error = workbook_close(std::exchange(m_workbook, nullptr));
        if (error != LXW_NO_ERROR)
            throw writeError(m_path, failureOf(error));
    }

private:
    void check(lxw_error error) const
    {
        if (error != LXW_NO_ERROR)
            throw writeError(m_path, failureOf(error));
    }

    std::string m_path;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
};

void writeRows(const ExportTable &table, const std::string &writtenAt, const std::string &path)
{
    const int usedColumns = table.usedColumnCount();
    Workbook workbook(writtenAt, path);
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < usedColumns; ++column) {
            const std::string &text = table.cell(column, row);
            if (!text.empty())
                workbook.writeNumber(std::size_t(row), std::size_t(column), strToInt(text));
        }
    }
    workbook.close();
}

void writeValueRows(const SavedValues &values, const std::string &writtenAt, const std::string &path)
{
    Workbook workbook(writtenAt, path, "Werte");
    const std::size_t columns = values.seriesCount() + 1;
    for (std::size_t column = 0; column < columns; ++column)
        workbook.writeText(0, column, values.header(column));
    for (std::size_t sample = 0; sample < values.sampleCount(); ++sample) {
        workbook.writeNumber(sample + 1, 0, values.key(sample));
        for (std::size_t column = 1; column < columns; ++column) {
            if (const auto value = values.value(sample, column))
                workbook.writeNumber(sample + 1, column, *value);
        }
    }
    workbook.addLineChart(std::max<std::size_t>(values.sampleCount(), 1), columns);
    workbook.close();
}

// The library writes the file by its name, once everything else is done: it
// writes the new file beside the earlier one, which is replaced only by a
// workbook that reads back whole.
template <typename Write>
void writeChecked(const std::string &path, Write write)
{
    AtomicFile file(path);
    const std::string &writtenAt = file.handOver();
    write(writtenAt);
    verifyWorkbook(writtenAt, path);
    file.commit();
}

void writeXlsx(const ExportTable &table, const std::string &path)
{
    writeChecked(path, [&](const std::string &writtenAt) { writeRows(table, writtenAt, path); });
}

void writeValuesXlsx(const SavedValues &values, const std::string &path)
{
    writeChecked(path, [&](const std::string &writtenAt) { writeValueRows(values, writtenAt, path); });
}

} // namespace

TableWriter workbookWriter()
{
    return &writeXlsx;
}

ValuesWriter valuesWorkbookWriter()
{
    return &writeValuesXlsx;
}

} // namespace brennwerk
