// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/export/workbookwriter.h"

#include "core/export/exportfile.h"
#include "core/export/exporttable.h"
#include "core/export/savedvalues.h"
#include "core/export/workbookcheck.h"
#include "core/system/systempath.h"
#include "core/values/intconv.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include <xlsxwriter.h>

namespace brennwerk {

namespace {

// A workbook of one sheet in the library's constant-memory mode: each row goes
// to a temporary file once the next one starts, so a long capture costs no
// more memory than a short one. Rows must come in order.
class Workbook {
public:
    // sheetName: null for the library's "Sheet1".
    explicit Workbook(const std::string &path, const char *sheetName = nullptr)
        : m_path(path)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        m_workbook = workbook_new_opt(path.c_str(), &options);
        if (!m_workbook)
            throw writeError(path, std::strerror(ENOMEM));
        m_sheet = workbook_add_worksheet(m_workbook, sheetName);
        if (!m_sheet)
            throw writeError(path, "Keine temporäre Datei für die Zeilen");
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
            throw writeError(m_path, std::strerror(ENOMEM));
        const char *sheet = m_sheet->name;
        const auto lastRow = static_cast<lxw_row_t>(rows);
        for (std::size_t column = 1; column < columns; ++column) {
            const auto col = static_cast<lxw_col_t>(column);
            lxw_chart_series *series = chart_add_series(chart, nullptr, nullptr);
            if (!series)
                throw writeError(m_path, std::strerror(ENOMEM));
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
            throw writeError(m_path, std::strerror(errno));
        const lxw_error error = workbook_close(std::exchange(m_workbook, nullptr));
        if (error != LXW_NO_ERROR)
            throw writeError(m_path, lxw_strerror(error));
    }

private:
    void check(lxw_error error) const
    {
        if (error != LXW_NO_ERROR)
            throw writeError(m_path, lxw_strerror(error));
    }

    std::string m_path;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
};

void writeRows(const ExportTable &table, const std::string &path)
{
    const int usedColumns = table.usedColumnCount();
    Workbook workbook(path);
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < usedColumns; ++column) {
            const std::string &text = table.cell(column, row);
            if (!text.empty())
                workbook.writeNumber(std::size_t(row), std::size_t(column), strToInt(text));
        }
    }
    workbook.close();
}

void writeValueRows(const SavedValues &values, const std::string &path)
{
    Workbook workbook(path, "Werte");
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

// The library opens the file only once everything else is done; created
// here, a file that cannot be created is told apart from a failed write.
template <typename Write>
void writeChecked(const std::string &path, Write write)
{
    ExportFile(path).close();
    try {
        write();
        verifyWorkbook(path);
    } catch (...) {
        // Half a zip archive is no workbook. Devices such as /dev/full stay.
        std::error_code ignored;
        const std::filesystem::path written = systemPath(path);
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(written, ignored)))
            std::filesystem::remove(written, ignored);
        throw;
    }
}

void writeXlsx(const ExportTable &table, const std::string &path)
{
    writeChecked(path, [&] { writeRows(table, path); });
}

void writeValuesXlsx(const SavedValues &values, const std::string &path)
{
    writeChecked(path, [&] { writeValueRows(values, path); });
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
