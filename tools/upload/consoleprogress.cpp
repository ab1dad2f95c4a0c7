// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "upload/consoleprogress.h"

ConsoleProgress::ConsoleProgress(std::ostream &out, bool terminal)
    : m_out(out)
    , m_terminal(terminal)
{
}

void ConsoleProgress::progress(int processed, int total)
{
    if (processed == 0)
        m_nextLogged = 0;
    m_sent = processed;
    m_maximum = total;
    show();
}

void ConsoleProgress::show()
{
    const auto line = "Übertragen: Seite " + std::to_string(m_sent) + " von " + std::to_string(m_maximum);
    if (m_terminal) {
        m_out << '\r' << line << std::flush;
        m_lineOpen = true;
        return;
    }
    if (m_sent < m_nextLogged)
        return;
    m_out << line << '\n' << std::flush;
    const int quarter = (m_maximum + 3) / 4;
    m_nextLogged = m_sent + (quarter > 0 ? quarter : 1);
    if (m_nextLogged > m_maximum && m_sent < m_maximum)
        m_nextLogged = m_maximum;
}

void ConsoleProgress::finish()
{
    if (m_lineOpen)
        m_out << '\n' << std::flush;
    m_lineOpen = false;
}
