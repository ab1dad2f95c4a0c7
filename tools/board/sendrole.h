// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "board/role.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

struct SendOptions {
    std::vector<std::uint8_t> bytes;
    int repeat = 1;
    // A stream of this many bytes, cycling through `bytes` (or counting
    // 0 to 255 when there are none), instead of `repeat` copies.
    std::optional<std::size_t> streamLength;
    // Bytes per second of a stream; 0 sends as fast as the line allows.
    double rate = 0;
    // After every pauseEvery bytes of a stream, this long silent (a board that measures).
    std::size_t pauseEvery = 0;
    std::chrono::milliseconds pause{0};
    std::chrono::milliseconds startDelay{0};
    bool waitForTrigger = false;
    bool triggerOnByte = false;
};

// A board that talks on its own: one run of its bytes at start (unless it
// waits for a trigger) and one more for every trigger.
class SendRole final : public Role {
public:
    explicit SendRole(SendOptions options);

    void start(Clock::time_point now, Transmitter &line) override;
    void received(std::uint8_t byte, Clock::time_point now, Transmitter &line) override;
    bool command(const std::string &name, const std::string &argument, Clock::time_point now, Transmitter &line,
                 std::ostream &reply) override;

private:
    void run(Clock::time_point from, Transmitter &line) const;

    SendOptions m_options;
};
