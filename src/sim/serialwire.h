// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <deque>
#include <optional>

// What a receiver made of the line: a character, complete at the time its
// stop bit was sampled.
struct ReceivedCharacter {
    double completedAt;
    std::uint8_t value;
    bool framingError;
};

// One direction of an 8N1 serial line, timed in the chip's clock cycles.
// The sender puts frames on the wire at its bit time; the receiver finds the
// start edges and samples with its own bit time, so a receiver whose clock is
// off sees the shifted bits, framing errors and split characters that real
// hardware sees.
class SerialWire {
public:
    // Puts a frame on the wire no earlier than `earliest`, after the previous
    // frame; returns its start.
    double send(double earliest, double bitTime, std::uint8_t value, int stopBits);
    // When the last frame on the wire ends.
    double busyUntil() const { return m_busyUntil; }

    // When the next character will be complete for a receiver with this bit
    // time, sampling each bit at `sampleOffset` bit times after its edge;
    // nothing while no start edge lies ahead.
    std::optional<double> nextCompletion(double bitTime, double sampleOffset) const;
    // Takes that character off the line; nothing when the start bit proves
    // false. Call at or after nextCompletion().
    std::optional<ReceivedCharacter> receive(double bitTime, double sampleOffset);

    // Drops everything on the line; the receiver listens again from `now`.
    void clear(double now);

private:
    struct Frame {
        double start;
        double bitTime;
        std::uint8_t value;
        int bits;
        double end() const { return start + bits * bitTime; }
        int bit(int index) const;
    };

    int levelAt(double time) const;
    std::optional<double> nextFallingEdge() const;

    std::deque<Frame> m_frames;
    double m_listeningFrom = 0;
    double m_busyUntil = 0;
};
