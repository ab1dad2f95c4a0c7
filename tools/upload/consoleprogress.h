// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/bootloader/bootloadertransfer.h"

#include <ostream>

// Pages sent of the maximum, on a stream. A terminal gets one line that is
// rewritten in place; anything else (a log, a pipe) gets a line at every
// quarter of the way, so a build log is not flooded.
class ConsoleProgress : public brennwerk::TransferEvents {
public:
    ConsoleProgress(std::ostream &out, bool terminal);

    void progress(int processed, int total) override;
    // Ends the rewritten line before other output follows.
    void finish();

private:
    void show();

    std::ostream &m_out;
    bool m_terminal;
    int m_maximum = 0;
    int m_sent = 0;
    int m_nextLogged = 0;
    bool m_lineOpen = false;
};
