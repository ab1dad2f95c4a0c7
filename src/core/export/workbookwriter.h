// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace brennwerk {

class ExportTable;
class SavedValues;

using TableWriter = void (*)(const ExportTable &table, const std::string &path);
using ValuesWriter = void (*)(const SavedValues &values, const std::string &path);

// Writes the table's non-empty cells as numbers into the one sheet of an
// Office Open XML workbook (.xlsx), row by row. Null in a build without
// libxlsxwriter or libzip, which then offers no workbooks. A failure, also a
// workbook that does not read back whole (verifyWorkbook), raises
// std::runtime_error and leaves no file behind; an existing file stays whole
// when it cannot be opened for writing.
TableWriter workbookWriter();
// The same for the values of the page "Verlauf", with a line chart of their series.
ValuesWriter valuesWorkbookWriter();

} // namespace brennwerk
