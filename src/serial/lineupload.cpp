// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "lineupload.h"

#include "linewake.h"

namespace brennwerk {

std::string portOpenFailure(const ComLine &line)
{
    return "Schnittstelle kann nicht geöffnet werden: " + line.openFailureReason();
}

LineUpload uploadOnLine(ComLine &line, FlashTable &table, TransferHooks hooks, TransferPace pace,
                        const LineWake *stop)
{
    // Without a port there is nothing to lose: the exchange runs into its time-outs.
    const bool hadPort = line.comNr() != 0;
    hooks.awaitInput = [&line, stop](double maxMs) { line.awaitInput(maxMs, stop); };
    hooks.checkpoint = [&line, stop, hadPort] {
        if ((stop && stop->woken()) || (hadPort && !line.checkPresence()))
            throw TransferStopped{};
    };
    LineUpload upload{transfer(line, table, hooks, pace), {}};
    // The device may go during the wait for the last answer, after the last checkpoint.
    if (hadPort && !line.checkPresence())
        upload.portLoss = line.openFailureReason();
    return upload;
}

} // namespace brennwerk
