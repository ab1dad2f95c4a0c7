// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>

// The PC's end of the chip's serial line: a pseudo-terminal for
// brennwerk-sim, the line's device inside the window. Called on the chip's
// thread only.
class PcSide {
public:
    virtual ~PcSide() = default;

    // The line speed the PC set on its side, in Bd; 0 when unknown.
    virtual int baud() const = 0;
    // The next byte the PC sent, when one waits.
    virtual std::optional<std::uint8_t> takeSent() = 0;
    // Hands the PC a byte its receiver completed; false when it was not taken.
    virtual bool deliver(std::uint8_t byte) = 0;
};
