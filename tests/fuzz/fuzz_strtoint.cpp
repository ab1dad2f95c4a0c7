// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The integer conversion that every typed number and every HEX field goes through.
#include "core/values/intconv.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const int withZero = brennwerk::strToIntDef(text, 0);
    const int withOne = brennwerk::strToIntDef(text, 1);
    try {
        const int value = brennwerk::strToInt(text);
        // Both forms agree, and a value's decimal text reads back as the value.
        if (withZero != value || withOne != value || brennwerk::strToInt(std::to_string(value)) != value)
            std::abort();
    } catch (const brennwerk::ConversionError &) {
        if (withZero != 0 || withOne != 1)
            std::abort();
    }
    return 0;
}
