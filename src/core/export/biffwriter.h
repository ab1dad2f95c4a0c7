// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/system/atomicfile.h"

#include <cstdint>
#include <string>

namespace brennwerk {

// A bare stream of BIFF records (start, RK number cells, end), the least a
// spreadsheet program reads as a worksheet.
class BiffWriter {
public:
    explicit BiffWriter(const std::string &path);

    void writeBof();
    // value is already RK-encoded.
    void schreibe_Zelle(std::uint16_t column, std::uint16_t row, std::int32_t value);
    void writeEof();
    void close();

private:
    AtomicFile m_file;
};

// The RK encoding of an integer: value * 4 + 2, wrapped to 32 bits.
std::int32_t rkInteger(int value);

} // namespace brennwerk
