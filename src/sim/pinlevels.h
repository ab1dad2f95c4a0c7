// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>

// How long each of a port's eight pins was high over a span of the chip's
// time, so that a lamp on a pin driven with a PWM shows its duty.
class PinLevels {
public:
    struct Span {
        std::array<double, 8> highSeconds{};
        double seconds = 0;
        void add(const Span &other);
        // Each pin's mean level, 0 to 1; `now` where the span is empty.
        std::array<double, 8> means(const std::array<bool, 8> &now) const;
    };

    // A pin's new level at the chip's time `seconds`.
    void set(int pin, bool high, double seconds);
    void setAll(bool high, double seconds);
    const std::array<bool, 8> &levels() const { return m_high; }
    // The span since the last take, ending at `seconds`.
    Span take(double seconds);

private:
    void account(int pin, double seconds);

    std::array<bool, 8> m_high{};
    std::array<double, 8> m_highSeconds{};
    std::array<double, 8> m_accountedUntil{};
    double m_spanStart = 0;
};
