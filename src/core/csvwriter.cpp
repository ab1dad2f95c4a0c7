// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "csvwriter.h"

namespace brennwerk {

// Collects one row as text in memory and hands it to the file only when the row ends.
CsvWriter::CsvWriter(const std::string &path)
    : m_file(path)
{
}

void CsvWriter::writeCell(int column, int value)
{
    // Adds only the separators still lacking: column 3 after column 1 appends two. Columns must
    // not go backwards within a row.
    m_row.append(static_cast<std::size_t>(column - m_separators), ';');
    m_separators = column;
    m_row += std::to_string(value);
}

void CsvWriter::endRow()
{
    m_row += "\r\n";
    m_file.write(m_row.data(), m_row.size());
    m_row.clear();
    m_separators = 0;
}

void CsvWriter::close()
{
    m_file.close();
}

} // namespace brennwerk
