// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "board/role.h"

#include <chrono>

struct CalibrationOptions {
    int answerAfter = 1;
    std::chrono::milliseconds answerDelay{0};
    bool never = false;
    std::uint8_t answer = 91;
};

// The calibration firmware's side: it counts the probe bytes and answers one
// byte after the configured number of them, then counts afresh for the next run.
class CalibrationRole final : public Role {
public:
    explicit CalibrationRole(CalibrationOptions options);

    void received(std::uint8_t byte, Clock::time_point now, Transmitter &line) override;

private:
    CalibrationOptions m_options;
    int m_probes = 0;
};
