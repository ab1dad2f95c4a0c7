// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "lineupload.h"

#include "linewake.h"

namespace brennwerk {

std::string LineUpload::reason() const
{
    if (!portFailure.empty())
        return "Schnittstelle kann nicht geöffnet werden: " + portFailure;
    return portLoss.empty() ? failureReason(transfer) : portLoss;
}

LineUpload uploadOnPort(ComLine &line, int port, const FlashTable &image, TransferPace pace,
                         TransferEvents &events, const LineWake *stop)
{
    LineUpload upload;
    line.schliessen();
    if (line.openForBoard(port) == 0) {
        upload.portFailure = line.openFailureReason();
        return upload;
    }
    TransferHooks hooks;
    hooks.awaitInput = [&line, stop](double maxMs) { line.awaitInput(maxMs, stop); };
    hooks.checkpoint = [&line, stop] {
        if ((stop && stop->woken()) || !line.checkPresence())
            throw TransferStopped{};
    };
    upload.transfer = transfer(line, image, hooks, events, pace);
    // The device may go during the wait for the last answer, after the last checkpoint.
    if (!line.checkPresence())
        upload.portLoss = line.openFailureReason();
    return upload;
}

} // namespace brennwerk
