// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/line/linespeed.h"

#include "gui/line/linereports.h"

#include <QString>

using brennwerk::ComLine;

LineSpeed::LineSpeed(ComLine &line, LineReports &reports)
    : m_line(line)
    , m_reports(reports)
{
}

void LineSpeed::choose(int baud)
{
    m_chosen = baud;
    apply();
}

void LineSpeed::apply()
{
    if (m_line.comNr() == 0)
        return;
    if (m_holds > 0) {
        m_line.setBaud(ComLine::boardBaud);
        return;
    }
    const int wanted = m_chosen;
    m_line.setBaud(wanted);
    // Read back from the device: a refused setting leaves it as it was.
    const int kept = m_line.baud();
    if (kept == wanted || kept <= 0)
        return;
    m_chosen = kept;
    m_reports.speedRefused(QString::fromStdString(m_line.triedDevice()), wanted, kept);
}

BoardSpeedHold::BoardSpeedHold(LineSpeed &speed)
    : m_speed(speed)
{
    ++m_speed.m_holds;
    m_speed.apply();
}

BoardSpeedHold::~BoardSpeedHold()
{
    --m_speed.m_holds;
    m_speed.apply();
}
