// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/hex/flashtable.h"

namespace brennwerk {

// True when word 0 is an RJMP (0xC000 + k) to a word the program may hold,
// 1 to 942: only then is the word ErsetzeSpruenge puts into word 943 a jump to
// the same place. Anything else there (no data, another instruction, a jump
// into the bootloader or back over address 0) would leave the chip without a
// way into the program.
bool startsWithJump(const FlashTable &table);

// Points word 0 at the bootloader (0xC3AF, a jump to word 944) and puts a
// jump to the program's own start into word 943. The bytes of word 943 are
// kept as computed and may lie outside 0..255.
// Ends a conversion: afterwards the table reports conversionComplete().
void ErsetzeSpruenge(FlashTable &table);

} // namespace brennwerk
