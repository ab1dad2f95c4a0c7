// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "board/speedmismatch.h"

#include <optional>

namespace {

constexpr int bitsPerFrame = 10;

// The line's level over time, counted in units of 1 / (2 * sentBaud *
// readBaud) s, so that every bit edge and every sampling point is a whole
// number and rates that are multiples of each other meet exactly.
class Wire {
public:
    Wire(const std::vector<std::uint8_t> &sent, std::int64_t bitTime)
        : m_sent(sent)
        , m_bitTime(bitTime)
    {
    }

    int levelAt(std::int64_t time) const
    {
        if (time < 0)
            return 1;
        const std::int64_t bit = time / m_bitTime;
        const std::int64_t frame = bit / bitsPerFrame;
        if (frame >= std::int64_t(m_sent.size()))
            return 1;
        const std::int64_t index = bit % bitsPerFrame;
        if (index == 0)
            return 0;
        if (index == bitsPerFrame - 1)
            return 1;
        return (m_sent[std::size_t(frame)] >> (index - 1)) & 1;
    }

    // The first change from high to low at or after `from`.
    std::optional<std::int64_t> fallingEdge(std::int64_t from) const
    {
        const std::int64_t end = std::int64_t(m_sent.size()) * bitsPerFrame;
        for (std::int64_t bit = (from + m_bitTime - 1) / m_bitTime; bit < end; ++bit) {
            const std::int64_t edge = bit * m_bitTime;
            if (levelAt(edge - 1) == 1 && levelAt(edge) == 0)
                return edge;
        }
        return std::nullopt;
    }

private:
    const std::vector<std::uint8_t> &m_sent;
    std::int64_t m_bitTime;
};

} // namespace

std::vector<std::uint8_t> readAtSpeed(const std::vector<std::uint8_t> &sent, int sentBaud, int readBaud)
{
    const Wire wire(sent, 2 * std::int64_t(readBaud));
    const std::int64_t readBit = 2 * std::int64_t(sentBaud);
    std::vector<std::uint8_t> read;
    std::int64_t from = 0;
    while (const auto edge = wire.fallingEdge(from)) {
        const auto sample = [&](int index) { return wire.levelAt(*edge + index * readBit + readBit / 2); };
        // A start bit that is high again in its middle was a spike.
        if (sample(0) != 0) {
            from = *edge + readBit / 2;
            continue;
        }
        int value = 0;
        for (int index = 1; index < bitsPerFrame - 1; ++index)
            value |= sample(index) << (index - 1);
        read.push_back(sample(bitsPerFrame - 1) == 1 ? std::uint8_t(value) : std::uint8_t(0));
        from = *edge + (bitsPerFrame - 1) * readBit + readBit / 2;
    }
    return read;
}
