// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "serial/lineupload.h"

namespace brennwerk {

std::string LineUpload::reason() const
{
    if (!portFailure.empty())
        return "Schnittstelle kann nicht geöffnet werden: " + portFailure;
    return portLoss.empty() ? failureReason(transfer) : portLoss;
}

LineUpload uploadOnPort(ComLine &line, int port, const FlashTable &image, TransferPace pace, TransferEvents &events)
{
    LineUpload upload;
    line.schliessen();
    if (line.openForBoard(port) == 0) {
        upload.portFailure = line.openFailureReason();
        return upload;
    }
    upload.transfer = transfer(line, image, events, pace);
    // The device may go during the wait for the last answer, after the last look at it.
    if (!line.checkPresence())
        upload.portLoss = line.openFailureReason();
    return upload;
}

} // namespace brennwerk
