#pragma once

#include "flashtable.h"

#include <functional>

namespace brennwerk {

// Points word 0 at the bootloader (0xC3AF, a jump to word 944) and puts a
// jump to the program's own start into word 943 (row 944). The values of
// row 944 are written as computed and may lie outside 0..255.
// processMessages runs between the writes to row 944 and to row 1.
// Ends a conversion: afterwards the table reports conversionComplete().
void ErsetzeSpruenge(FlashTable &table, const std::function<void()> &processMessages);

} // namespace brennwerk
