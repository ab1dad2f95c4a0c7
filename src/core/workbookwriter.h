#pragma once

#include <string>

namespace brennwerk {

class ExportTable;

using TableWriter = void (*)(const ExportTable &table, const std::string &path);

// Writes the table's non-empty cells as numbers into the one sheet of an
// Office Open XML workbook (.xlsx), row by row. Null in a build without
// libxlsxwriter, which then offers no workbooks. A failure raises
// std::runtime_error and leaves no file behind; an existing file stays whole
// when it cannot be opened for writing.
TableWriter workbookWriter();

} // namespace brennwerk
