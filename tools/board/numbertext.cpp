#include "numbertext.h"

#include <charconv>
#include <stdexcept>

int parseInteger(const std::string &text, int minimum, int maximum, const std::string &what)
{
    const bool hexadecimal = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char *first = text.data() + (hexadecimal ? 2 : 0);
    const char *last = text.data() + text.size();
    long long value = 0;
    const auto [end, error] = std::from_chars(first, last, value, hexadecimal ? 16 : 10);
    if (text.empty() || error != std::errc() || end != last)
        throw std::runtime_error(what + ": '" + text + "' is not a number");
    if (value < minimum || value > maximum)
        throw std::runtime_error(what + ": " + text + " lies outside " + std::to_string(minimum) + " to "
                                 + std::to_string(maximum));
    return static_cast<int>(value);
}

std::vector<std::uint8_t> parseByteList(const std::string &text)
{
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
    while (position < text.size()) {
        const auto start = text.find_first_not_of(", \t", position);
        if (start == std::string::npos)
            break;
        auto end = text.find_first_of(", \t", start);
        if (end == std::string::npos)
            end = text.size();
        bytes.push_back(static_cast<std::uint8_t>(parseInteger(text.substr(start, end - start), 0, 255, "byte")));
        position = end;
    }
    return bytes;
}
