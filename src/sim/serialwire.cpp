// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/serialwire.h"

#include <algorithm>

namespace {
// Keeps the frames sent in one direction and plays a receiver over them. send() lines frames up
// without overlap; the receiving side searches for a falling edge from m_listeningFrom on and
// samples the level at its own bit time, whichever frame a sample lands in. nextCompletion() only
// predicts, while receive() moves m_listeningFrom forward and so decides where the next search
// begins and which frames can go.
constexpr int dataBits = 8;
constexpr int stopBitIndex = 1 + dataBits;
} // namespace

int SerialWire::Frame::bit(int index) const
{
    if (index == 0)
        return 0;
    // The lowest bit travels first: index 1 is bit 0 of the value, index 8 is bit 7.
    if (index <= dataBits)
        return (value >> (index - 1)) & 1;
    return 1;
}

double SerialWire::send(double earliest, double bitTime, std::uint8_t value, int stopBits)
{
    const double start = std::max(earliest, m_busyUntil);
    m_frames.push_back(Frame{start, bitTime, value, 1 + dataBits + stopBits});
    m_busyUntil = m_frames.back().end();
    return start;
}

int SerialWire::levelAt(double time) const
{
    for (const Frame &frame : m_frames) {
        // Frames are in order of time, so a time before this one lies in the gap ahead of it,
        // where the line idles high.
        if (time < frame.start)
            return 1;
        if (time < frame.end())
            return frame.bit(static_cast<int>((time - frame.start) / frame.bitTime));
    }
    return 1;
}

std::optional<double> SerialWire::nextFallingEdge() const
{
    for (const Frame &frame : m_frames) {
        if (frame.end() <= m_listeningFrom)
            continue;
        // Stop bits are high, so no edge can fall after the last data bit. Data bits are searched
        // as well, since a receiver that begins to listen inside a frame takes any fall from 1 to
        // 0 for a start.
        for (int index = 0; index <= dataBits; ++index) {
            const double edge = frame.start + index * frame.bitTime;
            if (edge < m_listeningFrom)
                continue;
            // The bit before a start bit is the idle line or a stop bit.
            const int before = index == 0 ? 1 : frame.bit(index - 1);
            if (before == 1 && frame.bit(index) == 0)
                return edge;
        }
    }
    return std::nullopt;
}

std::optional<double> SerialWire::nextCompletion(double bitTime, double sampleOffset) const
{
    const auto edge = nextFallingEdge();
    if (!edge)
        return std::nullopt;
    // With a bit time of 100 cycles and an offset of 0.5, the stop bit is sampled 950 cycles after
    // the edge.
    return *edge + (stopBitIndex + sampleOffset) * bitTime;
}

std::optional<ReceivedCharacter> SerialWire::receive(double bitTime, double sampleOffset)
{
    const auto edge = nextFallingEdge();
    if (!edge)
        return std::nullopt;
    const auto sampleTime = [&](int index) { return *edge + (index + sampleOffset) * bitTime; };

    std::optional<ReceivedCharacter> character;
    // High again by the middle of the supposed start bit, for an offset of 0.5: no character, but
    // listening moves on past this edge, or the next call would find it again.
    if (levelAt(sampleTime(0)) != 0) {
        m_listeningFrom = sampleTime(0);
    } else {
        std::uint8_t value = 0;
        for (int index = 1; index <= dataBits; ++index)
            value |= static_cast<std::uint8_t>(levelAt(sampleTime(index)) << (index - 1));
        const double stopSample = sampleTime(stopBitIndex);
        character = ReceivedCharacter{stopSample, value, levelAt(stopSample) == 0};
        // From the stop bit's sample, not the frame's end, so that the next start edge is still
        // caught when the sender is a little faster than the receiver.
        m_listeningFrom = stopSample;
    }
    // Listening only moves forward here, so no later sample can reach into these frames.
    while (!m_frames.empty() && m_frames.front().end() <= m_listeningFrom)
        m_frames.pop_front();
    return character;
}

void SerialWire::clear(double now)
{
    m_frames.clear();
    m_listeningFrom = now;
    // Also forgets the time booked by dropped frames, so a new one need not wait for them.
    m_busyUntil = now;
}
