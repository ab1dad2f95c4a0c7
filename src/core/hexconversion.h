#pragma once

#include "flashtable.h"

#include <functional>
#include <string>
#include <vector>

namespace brennwerk {

// Removes every line that is empty or does not begin with ':'.
void removeNonRecordLines(std::vector<std::string> &lines);

// TooLarge: a data record begins at byte address 1886 or later ("HEX-Datei zu groß!").
enum class FillResult { Complete, TooLarge };

// Writes the words of the data records into the table; other record types
// are skipped. A ConversionError leaves the rows written so far in place.
FillResult fillTable(const std::vector<std::string> &lines, FlashTable &table);

// The whole conversion: init, remove the non-record lines (the caller shows
// what is left, also after a failure), fill, and relocate when complete.
FillResult convertHex(std::vector<std::string> &lines, FlashTable &table,
                      const std::function<void()> &processMessages);

} // namespace brennwerk
