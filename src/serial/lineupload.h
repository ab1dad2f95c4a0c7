// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/bootloader/bootloadertransfer.h"
#include "serial/comline.h"

#include <string>

namespace brennwerk {

// What an upload came to.
struct LineUpload {
    // Why the port did not open; nothing was sent then.
    std::string portFailure;
    TransferResult transfer;
    // Why the port went during the upload; empty while it stayed.
    std::string portLoss;

    // The board confirmed everything on a port that stayed: the tick.
    bool success() const { return portFailure.empty() && portLoss.empty() && transfer.success(); }
    // No answer from a bootloader: it did not greet, or no port led to one.
    bool greetingFailed() const { return !portFailure.empty() || transfer.greetingFailed(); }
    // One German line on why it failed; the port's trouble first, which the
    // transfer's own reason (a missing echo) would hide. Empty after a success.
    std::string reason() const;
};

// The whole upload, as the window and brennwerk-upload run it: reopens the
// line on `port` ready for the board and transfers the image over it,
// telling `events` as it goes. Every wait for an answer sleeps on the device
// until a byte comes. The transfer ends at once, reported stopped, when the
// line's stop is set or the port's device goes away; the line is then
// closed and says why. Otherwise the line stays open.
LineUpload uploadOnPort(ComLine &line, int port, const FlashTable &image, TransferPace pace, TransferEvents &events);

} // namespace brennwerk
