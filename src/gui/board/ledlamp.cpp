// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/board/ledlamp.h"

#include <QAccessible>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

namespace {

// Steps the eye tells apart; finer changes are not repainted.
constexpr double levelSteps = 32;

// On the steps that setLevel() keeps, 29/32 (0.906) is the lowest "an" and 3/32 (0.094) the
// highest "aus"; 4/32 to 28/32 read as "gedimmt".
QString stateText(double level)
{
    if (level >= 0.9)
        return QStringLiteral("an");
    if (level <= 0.1)
        return QStringLiteral("aus");
    return QStringLiteral("gedimmt");
}

} // namespace

LedLamp::LedLamp(const QString &name, QColor colour, QWidget *parent)
    : QWidget(parent)
    , m_colour(colour)
{
    // Clicks go through the lamp to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(name);
    setAccessibleDescription(stateText(0));
}

void LedLamp::setLevel(double level)
{
    // 0.51 becomes 16/32 = 0.5. Multiples of 1/32 are exact in a double, so the comparison with ==
    // is reliable.
    const double stepped = std::round(level * levelSteps) / levelSteps;
    if (stepped == m_level)
        return;
    const QString before = stateText(m_level);
    m_level = stepped;
    update();
    // A fade repaints at each step, but a screen reader is told only when the word changes.
    if (stateText(m_level) != before) {
        setAccessibleDescription(stateText(m_level));
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void LedLamp::paintEvent(QPaintEvent *)
{
    // An unlit lamp paints nothing, so the drawing beneath shows.
    if (m_level <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    QRadialGradient glow(area.center(), area.width() / 2);
    QColor core = m_colour.lighter(170);
    QColor rim = m_colour;
    // The level sets the opacity, not the colour: at 0.5 the core has alpha 0.5 and the rim 0.4.
    // The outermost stop has alpha 0, so the glow ends without an edge.
    core.setAlphaF(static_cast<float>(m_level));
    rim.setAlphaF(static_cast<float>(m_level * 0.8));
    QColor halo = m_colour;
    halo.setAlphaF(0);
    glow.setColorAt(0, core);
    glow.setColorAt(0.55, rim);
    glow.setColorAt(1, halo);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(area);
}
