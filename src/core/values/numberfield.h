// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brennwerk {

// A number of the field that is no byte value.
class ByteRangeError : public std::runtime_error {
public:
    // position: of the number in the field, from 1; count: how many the field holds.
    ByteRangeError(std::string_view number, std::size_t position, std::size_t count);

    std::size_t position() const { return m_position; }
    std::size_t count() const { return m_count; }
    const std::string &number() const { return m_number; }

private:
    std::string m_number;
    std::size_t m_position;
    std::size_t m_count;
};

// The bytes a "Sende Zahl" field asks for: numbers apart by blanks or commas
// ("12 34 $FF 0x10"), each read as strToInt reads one and each from 0 to
// 255. Every number is checked before any byte is given, so a field with a
// wrong one sends nothing: raises ConversionError for the first that is no
// integer (naming the whole field when it holds one number only, or none),
// else ByteRangeError for the first outside 0 to 255.
std::vector<std::uint8_t> numberFieldBytes(std::string_view field);

} // namespace brennwerk
