// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/values/intconv.h"

#include "core/system/showntext.h"

#include <cstdint>
#include <optional>

namespace brennwerk {

namespace {

// Reads an integer strictly: parse takes the text apart by sign, base and digits and gives nothing
// unless all of it fits the rules. strToInt turns that nothing into a ConversionError, strToIntDef
// into the caller's fallback, so both accept exactly the same texts.
int digitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    // The base decides last: 'a' is 10, a digit in base 16 but not in base 10.
    return value < base ? value : -1;
}

std::optional<int> parse(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Catches empty text as well as a sign or prefix with no digits after it, such as "-" or "$".
    if (i == text.size())
        return std::nullopt;

    // Decimal must fit a signed 32-bit value; hexadecimal may use all 32 bits.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0)
            return std::nullopt;
        // Checking the limit after each digit keeps value within 32 bits before the next
        // multiplication, so 64 bits cannot overflow however long the text is.
        value = value * base + digit;
        if (value > limit)
            return std::nullopt;
    }
    const auto bits = static_cast<std::uint32_t>(value);
    // Negating unsigned avoids signed overflow: "-2147483648" keeps the bits 0x80000000 and
    // becomes the smallest int, while "$FFFFFFFF" becomes -1.
    const auto result = static_cast<std::int32_t>(negative ? 0u - bits : bits);
    return result;
}

} // namespace

ConversionError::ConversionError(std::string_view text)
    : std::runtime_error("'" + shownText(text) + "' ist kein gültiger Integerwert")
{
}

int strToInt(std::string_view text)
{
    if (const auto value = parse(text))
        return *value;
    throw ConversionError(text);
}

int strToIntDef(std::string_view text, int fallback)
{
    return parse(text).value_or(fallback);
}

} // namespace brennwerk
