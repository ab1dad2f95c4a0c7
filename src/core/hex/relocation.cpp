// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/hex/relocation.h"

#include "core/bootloader/bootloaderprotocol.h"

namespace brennwerk {

namespace {

int wordZero(const FlashTable &table)
{
    const FlashWord &word = table.word(0);
    return word.high * 256 + word.low;
}

} // namespace

bool startsWithJump(const FlashTable &table)
{
    const int word0 = wordZero(table);
    const int target = (word0 & 0x0FFF) + 1;
    return (word0 & 0xF000) == 0xC000 && target < bootloader::relocatedWord;
}

void ErsetzeSpruenge(FlashTable &table)
{
    const int word0 = wordZero(table);
    // 0xB3AF moves an RJMP at word 0 to the same target from word 943;
    // division and remainder truncate toward zero, keeping the sign.
    const int v = word0 - 0xB3AF;
    table.setWord(bootloader::relocatedWord, {.low = v % 256, .high = v / 256 + 0xC0});
    table.setWord(0, {.low = 0xAF, .high = 0xC3});
    // Only a conversion that reached its end relocates.
    table.setConversionComplete();
}

} // namespace brennwerk
