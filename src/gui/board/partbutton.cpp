// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/board/partbutton.h"

#include <QAccessible>
#include <QPainter>
#include <algorithm>

PartButton::PartButton(Kind kind, const QString &name, QWidget *parent)
    : QAbstractButton(parent)
    , m_kind(kind)
{
    setAccessibleName(name);
    setFocusPolicy(Qt::StrongFocus);
    // Only the switch keeps a checked state; the button T1 is down just while it is pressed.
    setCheckable(kind == Kind::Switch);
    setCursor(Qt::PointingHandCursor);
    // pressed and released change the button's state, toggled below that of the switch. toggled
    // also comes when code calls setChecked(), so the description follows that too.
    for (auto signal : {&QAbstractButton::pressed, &QAbstractButton::released})
        connect(this, signal, this, &PartButton::describe);
    connect(this, &QAbstractButton::toggled, this, &PartButton::describe);
    describe();
}

void PartButton::setKeptHeld(bool kept)
{
    m_keptHeld = kept;
    describe();
}

// The accessible description doubles as the memory of the last state shown. Where the state is the
// same, nothing is announced or repainted: pressing T1 while it is kept held leaves it at
// "gedrückt".
void PartButton::describe()
{
    QString state;
    if (m_kind == Kind::Switch)
        state = isChecked() ? QStringLiteral("ein") : QStringLiteral("aus");
    else
        state = isDown() || m_keptHeld ? QStringLiteral("gedrückt") : QStringLiteral("losgelassen");
    if (state == accessibleDescription())
        return;
    setAccessibleDescription(state);
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    update();
}

void PartButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn one pixel inside the widget, so that the outline's width is not cut off at the border.
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (m_kind == Kind::Switch) {
        // The slide switch drawn anew: its knob at "EIN" (right) or "AUS".
        painter.setPen(QPen(QColor(0xf2, 0xf2, 0xf2), 1.5));
        painter.setBrush(QColor(0x2b, 0x2b, 0x2b));
        painter.drawRoundedRect(area, 3, 3);
        const QRectF slot
            = area.adjusted(area.width() * 0.12, area.height() * 0.3, -area.width() * 0.12, -area.height() * 0.3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x11, 0x11, 0x11));
        painter.drawRect(slot);
        // For an area 100 wide and 40 high the slot is 76 by 16 and the knob 30.4 by 24. It stands
        // out 4 above and below the slot, and moveRight() shifts it to the other end without
        // changing its size.
        QRectF knob(slot.left(), slot.top() - slot.height() * 0.25, slot.width() * 0.4, slot.height() * 1.5);
        if (isChecked())
            knob.moveRight(slot.right());
        painter.setBrush(QColor(0xe6, 0xe6, 0xe6));
        painter.drawRoundedRect(knob, 2, 2);
    } else if (isDown() || m_keptHeld) {
        // Held: the cap pressed in and ringed.
        painter.setPen(QPen(QColor(0xff, 0xc8, 0x30), std::max(2.0, area.width() * 0.06)));
        painter.setBrush(QColor(0, 0, 0, 90));
        const double inset = area.width() * 0.12;
        painter.drawEllipse(area.adjusted(inset, inset, -inset, -inset));
    }
    // Drawn last and for both kinds, so that the keyboard focus stays visible on top of the part.
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 2, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}
