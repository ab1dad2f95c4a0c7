// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "board/calibrationrole.h"

namespace {

// Counts probe bytes and, when the configured number is reached, hands one answer to the
// Transmitter with its due time.
constexpr std::uint8_t probe = 85;

} // namespace

CalibrationRole::CalibrationRole(CalibrationOptions options)
    : m_options(options)
{
}

void CalibrationRole::received(std::uint8_t byte, Clock::time_point now, Transmitter &line)
{
    if (byte != probe || m_options.never)
        return;
    // With answerAfter at 3, probes 1 and 2 stop here; the third answers and resets the count.
    if (++m_probes < m_options.answerAfter)
        return;
    m_probes = 0;
    line.send(m_options.answer, now + m_options.answerDelay);
}
