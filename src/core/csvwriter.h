// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exportfile.h"

#include <string>

namespace brennwerk {

// Values as text the way German spreadsheet programs read it: one line per
// row, ended by CR LF, cells separated by ';', decimal integers.
class CsvWriter {
public:
    explicit CsvWriter(const std::string &path);

    // Cells of a row come left to right; the cells skipped stay empty.
    void writeCell(int column, int value);
    void endRow();
    void close();

private:
    ExportFile m_file;
    std::string m_row;
    int m_separators = 0;
};

} // namespace brennwerk
