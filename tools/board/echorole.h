// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "board/role.h"

// The terminal's peer: every byte comes straight back.
class EchoRole final : public Role {
public:
    void received(std::uint8_t byte, Clock::time_point now, Transmitter &line) override { line.send(byte, now); }
};
