// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/chippicture.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

QPixmap chipPicture(bool success)
{
    // Drawn for the sharpest screen there is, so it stays sharp scaled up.
    const qreal ratio = qGuiApp->devicePixelRatio();
    QPixmap picture(QSize(60, 40) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    // Package with four pins on each long side.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 200, 0));
    for (int pin = 0; pin < 4; ++pin) {
        const int x = 15 + pin * 9;
        painter.drawRect(x, 4, 4, 6);
        painter.drawRect(x, 30, 4, 6);
    }
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(10, 9, 40, 22, 2, 2);

    QPen mark(success ? QColor(0, 170, 0) : QColor(220, 0, 0), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(mark);
    painter.setBrush(Qt::NoBrush);
    if (success) {
        QPainterPath tick;
        tick.moveTo(14, 20);
        tick.lineTo(25, 33);
        tick.lineTo(48, 6);
        painter.drawPath(tick);
    } else {
        painter.drawLine(16, 6, 44, 34);
        painter.drawLine(44, 6, 16, 34);
    }
    return picture;
}
