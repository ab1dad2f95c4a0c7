// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/bootloader/bootloadertransfer.h"

#include <ostream>

// Pages sent of all the transfer sends, page 58 included, on a stream. A
// terminal gets one line that is rewritten in place; anything else (a log, a
// pipe) gets a line at the first page, at every quarter of the way and at the
// last, so a build log is not flooded.
class ConsoleProgress : public brennwerk::TransferEvents {
public:
    ConsoleProgress(std::ostream &out, bool terminal);

    void pageSent(int sent, int total) override;
    // Ends the rewritten line before other output follows.
    void finish();

private:
    std::ostream &m_out;
    bool m_terminal;
    int m_nextLogged = 1;
    bool m_lineOpen = false;
};
