// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The simulators' Intel HEX reader, with the flash image of the ATtiny2313;
// what it reads must come back unchanged through the writer.
#include "core/hex/heximage.h"
#include "fuzz/memoryfile.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {
constexpr std::size_t flashBytes = 2048;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static MemoryFile input;
    static MemoryFile output;
    input.fill(data, size);
    std::vector<std::uint8_t> image;
    try {
        image = brennwerk::readHexImage(input.path(), flashBytes);
    } catch (const std::runtime_error &) {
        return 0;
    }
    // Erased records written or left out, as the input's length happens to be.
    brennwerk::writeHexImage(output.path(), image, size % 2 == 0);
    if (brennwerk::readHexImage(output.path(), flashBytes) != image)
        std::abort();
    return 0;
}
