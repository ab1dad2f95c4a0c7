// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "upload/consoleprogress.h"

#include <algorithm>

// Writes the progress of a transfer, either over and over on one terminal line or as a few log
// lines. After the last page, finish has to run before other text goes to the same terminal.
ConsoleProgress::ConsoleProgress(std::ostream &out, bool terminal)
    : m_out(out)
    , m_terminal(terminal)
{
}

void ConsoleProgress::pageSent(int sent, int total)
{
    const auto line = "Übertragen: Seite " + std::to_string(sent) + " von " + std::to_string(total);
    if (m_terminal) {
        m_out << '\r' << line << std::flush;
        m_lineOpen = true;
        return;
    }
    if (sent < m_nextLogged)
        return;
    m_out << line << '\n' << std::flush;
    // Rounded up: 59 pages give a quarter of 15, so lines appear at 1, 16, 31, 46 and 59.
    const int quarter = std::max((total + 3) / 4, 1);
    m_nextLogged = std::min(sent + quarter, total);
    // Past the last page, so that a repeated call with it logs nothing.
    if (m_nextLogged == sent)
        ++m_nextLogged;
}

void ConsoleProgress::finish()
{
    if (m_lineOpen)
        m_out << '\n' << std::flush;
    m_lineOpen = false;
}
