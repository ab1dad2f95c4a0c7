// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/com.h"

#include <QPainter>

TCom::TCom(QWidget *owner)
    : QFrame(owner)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    QFont panelFont = font();
    panelFont.setFamilies({"Aerial", "Arial", "Liberation Sans", "DejaVu Sans"});
    panelFont.setBold(true);
    setFont(panelFont);
    LinePort unopened;
    unopened.caption = QStringLiteral("COM ?");
    showPort(unopened);
}

void TCom::showPort(const LinePort &port)
{
    using State = brennwerk::ComLine::State;
    m_port = port;
    static const QColor clWhite(255, 255, 255), clLime(0, 255, 0), clRed(255, 0, 0);
    QColor colour = clWhite;
    switch (port.state) {
    case State::New:
        colour = clWhite;
        break;
    case State::Open:
        colour = clLime;
        break;
    case State::OpenFailed:
    case State::Closed:
        colour = clRed;
        break;
    }
    QPalette panelPalette = palette();
    panelPalette.setColor(QPalette::Window, colour);
    setPalette(panelPalette);
    setAccessibleName(port.caption);
    setAccessibleDescription(port.state == State::Open ? QStringLiteral("geöffnet") : QStringLiteral("nicht geöffnet"));
    setToolTip(port.reason.isEmpty() ? port.caption : port.reason);
    update();
}

void TCom::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawText(contentsRect(), Qt::AlignCenter, m_port.caption);
    // The caption follows the panel's height from the next painting on.
    QFont sized = font();
    sized.setPointSize(std::max(1, height() / 2));
    if (sized != font())
        setFont(sized);
}
