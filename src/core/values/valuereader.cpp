// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/values/valuereader.h"

#include "core/system/codepage.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

namespace brennwerk {

namespace {

// Reads the numbers out of received bytes and hands them to PlotValues as samples. In a text run
// read() gathers bytes up to a line end, then endLine() has readLine() split the line into fields
// and number() parse them. The unfinished line, its overlong mark and the CR flag outlive a call,
// so a line may be spread over several.
bool separates(char c)
{
    return c == ' ' || c == '\t' || c == ',' || c == ';' || static_cast<unsigned char>(c) < 32;
}

// A whole field as a finite number in the C form, else none.
std::optional<double> number(std::string_view text)
{
    // from_chars takes a minus only.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    double value = 0;
    // Parsing stops at the first character that does not fit, so "12V" ends before the V and is
    // refused below. "inf" and "nan" parse but are not finite.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::vector<ReadValue> readLine(std::string_view line)
{
    std::vector<ReadValue> values;
    // A label that stood in a field of its own, for the number after it.
    std::string label;
    std::size_t at = 0;
    while (at < line.size()) {
        if (separates(line[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < line.size() && !separates(line[end]))
            ++end;
        std::string_view field = line.substr(at, end - at);
        at = end;
        // The last colon counts: "a:b:12" gives the label "a:b" and the number 12.
        const std::size_t colon = field.rfind(':');
        if (colon != std::string_view::npos) {
            label = windows1252ToUtf8(field.substr(0, colon));
            field.remove_prefix(colon + 1);
            if (field.empty())
                continue;
        }
        if (const auto value = number(field))
            values.push_back({label, *value});
        // A label serves one field only, number or not: "a: x 5" gives 5 without a label.
        label.clear();
    }
    return values;
}

ValueReader::ValueReader(const ReceiveLine &run)
    : m_readsText(run.textRun())
{
}

void ValueReader::read(std::string_view bytes, PlotValues &values, const Arrivals &arrivals)
{
    ArrivalCursor arrival(arrivals);
    if (!m_readsText) {
        ReadValue value;
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            value.value = static_cast<unsigned char>(bytes[at]);
            values.addSample({&value, 1}, arrival.at(at));
        }
        return;
    }
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const char byte = bytes[at];
        // Fetches the flag of the byte before and stores this byte's in one step, for every byte,
        // so a CR and LF that come in separate calls still end one line.
        const bool afterCarriageReturn = std::exchange(m_afterCarriageReturn, byte == '\r');
        if (byte == '\r' || (byte == '\n' && !afterCarriageReturn)) {
            endLine(values, arrival.at(at));
        } else if (byte != '\n') {
            // Bytes past the limit are dropped and the mark is set, so that the kept beginning is
            // not read as if it were the whole line.
            if (m_line.size() < maximumLineLength)
                m_line += byte;
            else
                m_lineTooLong = true;
        }
    }
}

void ValueReader::endLine(PlotValues &values, double seconds)
{
    const std::vector<ReadValue> read = m_lineTooLong ? std::vector<ReadValue>() : readLine(m_line);
    if (read.empty())
        values.skipLine();
    else
        values.addSample(read, seconds);
    m_line.clear();
    m_lineTooLong = false;
}

} // namespace brennwerk
