// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "workbookwriter.h"

#include "exportfile.h"
#include "exporttable.h"
#include "intconv.h"
#include "systempath.h"
#include "workbookcheck.h"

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
    explicit Workbook(const std::string &path)
        : m_path(path)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        m_workbook = workbook_new_opt(path.c_str(), &options);
        if (!m_workbook)
            throw writeError(path, std::strerror(ENOMEM));
        m_sheet = workbook_add_worksheet(m_workbook, nullptr);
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

    void writeNumber(int row, int column, int value)
    {
        const lxw_error error = worksheet_write_number(m_sheet, static_cast<lxw_row_t>(row),
                                                       static_cast<lxw_col_t>(column), value, nullptr);
        if (error != LXW_NO_ERROR)
            throw writeError(m_path, lxw_strerror(error));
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
                workbook.writeNumber(row, column, strToInt(text));
        }
    }
    workbook.close();
}

void writeXlsx(const ExportTable &table, const std::string &path)
{
    // The library opens the file only once everything else is done; created
    // here, a file that cannot be created is told apart from a failed write.
    ExportFile(path).close();
    try {
        writeRows(table, path);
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

} // namespace

TableWriter workbookWriter()
{
    return &writeXlsx;
}

} // namespace brennwerk
