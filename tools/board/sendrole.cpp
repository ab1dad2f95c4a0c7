// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "board/sendrole.h"

// Queues a configured run of bytes at start, on a received byte or on the "trigger" command,
// depending on the options. All three end in run(), which only computes ready times and leaves the
// pacing on the wire to the transmitter.
SendRole::SendRole(SendOptions options)
    : m_options(std::move(options))
{
}

void SendRole::start(Clock::time_point now, Transmitter &line)
{
    if (!m_options.waitForTrigger)
        run(now + m_options.startDelay, line);
}

void SendRole::received(std::uint8_t, Clock::time_point now, Transmitter &line)
{
    if (m_options.triggerOnByte)
        run(now, line);
}

bool SendRole::command(const std::string &name, const std::string &, Clock::time_point now, Transmitter &line,
                       std::ostream &)
{
    if (name != "trigger")
        return false;
    run(now, line);
    return true;
}

void SendRole::run(Clock::time_point from, Transmitter &line) const
{
    const auto &bytes = m_options.bytes;
    // The copies share one ready time, so they go out back to back.
    if (!m_options.streamLength) {
        for (int copy = 0; copy < m_options.repeat; ++copy)
            for (const auto byte : bytes)
                line.send(byte, from);
        return;
    }
    const std::chrono::duration<double> period(m_options.rate > 0 ? 1.0 / m_options.rate : 0.0);
    for (std::size_t i = 0; i < *m_options.streamLength; ++i) {
        const auto byte = bytes.empty() ? static_cast<std::uint8_t>(i) : bytes[i % bytes.size()];
        // Times are counted from the start of the run, so rounding does not add up. At rate 100
        // with pauseEvery 4, byte 5 is ready after 50 ms plus one pause.
        const auto pauses = m_options.pauseEvery ? i / m_options.pauseEvery : 0;
        line.send(byte,
                  from + std::chrono::duration_cast<Clock::duration>(period * double(i)) + m_options.pause * pauses);
    }
}
