// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/values/numberfield.h"

#include "core/system/showntext.h"
#include "core/values/intconv.h"

namespace brennwerk {

namespace {

// Turns a field of numbers into bytes in three passes: numbersOf splits it, strToInt reads each
// piece, and only then are the ranges checked. The order decides which error wins: "300 x" raises
// ConversionError for x, not ByteRangeError for 300.
std::vector<std::string_view> numbersOf(std::string_view field)
{
    std::vector<std::string_view> numbers;
    std::size_t from = 0;
    while (from < field.size()) {
        // Skips a whole run of separators, so "1, 2" or a trailing comma yields no empty number.
        from = field.find_first_not_of(" ,", from);
        if (from == std::string_view::npos)
            break;
        std::size_t to = field.find_first_of(" ,", from);
        if (to == std::string_view::npos)
            to = field.size();
        // The pieces are views into the field and stay valid only as long as its text does.
        numbers.push_back(field.substr(from, to - from));
        from = to;
    }
    return numbers;
}

} // namespace

ByteRangeError::ByteRangeError(std::string_view number, std::size_t position, std::size_t count)
    : std::runtime_error("'" + shownText(number) + "' liegt nicht zwischen 0 und 255")
    , m_number(number)
    , m_position(position)
    , m_count(count)
{
}

std::vector<std::uint8_t> numberFieldBytes(std::string_view field)
{
    const std::vector<std::string_view> numbers = numbersOf(field);
    // An empty field, or one of separators only, is an error and not an empty list of bytes.
    if (numbers.empty())
        throw ConversionError(field);
    std::vector<int> values;
    values.reserve(numbers.size());
    for (const std::string_view number : numbers) {
        try {
            values.push_back(strToInt(number));
        } catch (const ConversionError &) {
            // One number alone is the field as the user typed it, blanks and all.
            if (numbers.size() == 1)
                throw ConversionError(field);
            // Passes on the error from strToInt, which names just the wrong number.
            throw;
        }
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(values.size());
    for (std::size_t k = 0; k < values.size(); ++k) {
        // values runs parallel to numbers, so k finds the text as typed; the position reported
        // counts from 1.
        if (values[k] < 0 || values[k] > 255)
            throw ByteRangeError(numbers[k], k + 1, numbers.size());
        bytes.push_back(static_cast<std::uint8_t>(values[k]));
    }
    return bytes;
}

} // namespace brennwerk
