// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/export/csvwriter.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace brennwerk {

// Builds each row in memory, where startCell sets the separators before every kind of cell, and
// passes it to the file at endRow. A row not ended before close never reaches the file.
CsvWriter::CsvWriter(const std::string &path)
    : m_file(path)
{
}

void CsvWriter::writeByteOrderMark()
{
    m_file.write("\xEF\xBB\xBF", 3);
}

void CsvWriter::startCell(int column)
{
    // m_separators is the number of semicolons already in the row, so column 2 in a fresh row
    // appends two. Columns must not decrease within a row.
    m_row.append(static_cast<std::size_t>(column - m_separators), ';');
    m_separators = column;
}

void CsvWriter::writeCell(int column, int value)
{
    startCell(column);
    m_row += std::to_string(value);
}

void CsvWriter::writeCell(int column, double value)
{
    startCell(column);
    std::array<char, 32> digits;
    // Without a precision to_chars gives the shortest exact form, which fits 32 characters, and
    // ignores the locale, so the point to replace is always '.'.
    const auto end = std::to_chars(digits.begin(), digits.end(), value).ptr;
    std::string text(digits.begin(), end);
    std::replace(text.begin(), text.end(), '.', ',');
    m_row += text;
}

void CsvWriter::writeText(int column, const std::string &text)
{
    startCell(column);
    if (text.find_first_of(";\"\r\n") == std::string::npos) {
        m_row += text;
        return;
    }
    m_row += '"';
    for (const char c : text) {
        // A quote inside quoted text is doubled: a"b becomes "a""b".
        if (c == '"')
            m_row += '"';
        m_row += c;
    }
    m_row += '"';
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
    m_file.commit();
}

} // namespace brennwerk
