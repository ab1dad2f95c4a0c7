// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/pinlevels.h"

#include <algorithm>

// Adds up how long each pin was high, in chip time. A change of level first books the time before
// it under the old level, and take() books all pins up to the span's end before it hands out the
// sums and starts anew.
void PinLevels::Span::add(const Span &other)
{
    for (std::size_t pin = 0; pin < highSeconds.size(); ++pin)
        highSeconds[pin] += other.highSeconds[pin];
    seconds += other.seconds;
}

std::array<double, 8> PinLevels::Span::means(const std::array<bool, 8> &now) const
{
    std::array<double, 8> result{};
    // High for 0.25 ms of 1 ms gives 0.25. An empty span has nothing to divide by and falls back
    // to the level given.
    for (std::size_t pin = 0; pin < result.size(); ++pin)
        result[pin] = seconds > 0 ? std::clamp(highSeconds[pin] / seconds, 0.0, 1.0) : (now[pin] ? 1.0 : 0.0);
    return result;
}

void PinLevels::account(int pin, double seconds)
{
    const auto index = static_cast<std::size_t>(pin);
    if (m_high[index])
        m_highSeconds[index] += std::max(0.0, seconds - m_accountedUntil[index]);
    // The mark never moves back, so an earlier time adds nothing and no stretch is counted twice.
    m_accountedUntil[index] = std::max(m_accountedUntil[index], seconds);
}

void PinLevels::set(int pin, bool high, double seconds)
{
    account(pin, seconds);
    m_high[static_cast<std::size_t>(pin)] = high;
}

void PinLevels::setAll(bool high, double seconds)
{
    for (int pin = 0; pin < 8; ++pin)
        set(pin, high, seconds);
}

PinLevels::Span PinLevels::take(double seconds)
{
    Span span;
    for (int pin = 0; pin < 8; ++pin)
        account(pin, seconds);
    span.highSeconds = m_highSeconds;
    span.seconds = std::max(0.0, seconds - m_spanStart);
    // Levels and marks stay, so a pin high across the border goes on counting in the next span.
    m_highSeconds = {};
    m_spanStart = seconds;
    return span;
}
