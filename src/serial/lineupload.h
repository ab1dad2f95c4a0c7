// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "bootloadertransfer.h"
#include "comline.h"

#include <string>

namespace brennwerk {

class LineWake;

// What an upload on the line came to.
struct LineUpload {
    TransferResult transfer;
    // Why the port went during the upload; empty while it stayed.
    std::string portLoss;

    // The board confirmed everything on a port that stayed: the tick.
    bool success() const { return portLoss.empty() && transfer.success(); }
    // One German line on why it failed; the port's loss first, which the
    // transfer's own reason (a missing echo) would hide. Empty after a success.
    std::string reason() const { return portLoss.empty() ? failureReason(transfer) : portLoss; }
};

// Why the line could not open its port, in one German line; as the window
// and brennwerk-upload say it.
std::string portOpenFailure(const ComLine &line);

// The upload on an opened line, as the window and brennwerk-upload run it.
// Every wait for an answer sleeps on the device until a byte comes. The
// transfer ends at once, reported stopped, when `stop` is set or the device
// goes away; the line is then closed and says why.
// hooks.awaitInput and hooks.checkpoint are this function's own.
LineUpload uploadOnLine(ComLine &line, FlashTable &table, TransferHooks hooks, TransferPace pace,
                        const LineWake *stop = nullptr);

} // namespace brennwerk
