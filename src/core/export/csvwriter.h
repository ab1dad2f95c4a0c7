// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/system/atomicfile.h"

#include <string>

namespace brennwerk {

// Values as text the way German spreadsheet programs read it: one line per
// row, ended by CR LF, cells separated by ';', decimal integers and numbers
// with a decimal comma.
class CsvWriter {
public:
    explicit CsvWriter(const std::string &path);

    // Marks the file's texts as UTF-8, before anything else.
    void writeByteOrderMark();
    // Cells of a row come left to right; the cells skipped stay empty.
    void writeCell(int column, int value);
    // In the fewest digits that read back as the same double.
    void writeCell(int column, double value);
    // Quoted where it holds a separator, a quote or a line end.
    void writeText(int column, const std::string &text);
    void endRow();
    void close();

private:
    void startCell(int column);

    AtomicFile m_file;
    std::string m_row;
    int m_separators = 0;
};

} // namespace brennwerk
