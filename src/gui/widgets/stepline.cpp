// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/stepline.h"

#include <QEvent>
#include <QWidget>

namespace {

constexpr int thickness = 16;
// Where the bars meet the buttons, as the window was first drawn.
constexpr int underButtonEdge = 8;
constexpr int downToHint = 20;

} // namespace

StepLine::StepLine(const Steps &steps, const Bars &bars, QObject *parent)
    : QObject(parent)
    , m_steps(steps)
    , m_bars(bars)
{
    for (QWidget *step : {m_steps.open, m_steps.convert, m_steps.transfer})
        step->installEventFilter(this);
    for (QWidget *bar : {m_bars.top, m_bars.down, m_bars.further, m_bars.across}) {
        bar->lower();
        bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    follow();
}

bool StepLine::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        follow();
    return QObject::eventFilter(watched, event);
}

void StepLine::follow()
{
    const QRect open = m_steps.open->geometry();
    const QRect convert = m_steps.convert->geometry();
    const QRect transfer = m_steps.transfer->geometry();
    const int top = open.top() + underButtonEdge;
    const int left = convert.center().x() - thickness / 2;
    const int acrossTop = transfer.top() + thickness;
    const int turn = convert.top() + downToHint;
    m_bars.top->setGeometry(
        QRect(QPoint(open.right() + 1 - underButtonEdge, top), QPoint(left + thickness - 1, top + thickness - 1)));
    m_bars.down->setGeometry(left, top, thickness, turn - top);
    m_bars.further->setGeometry(left, turn, thickness, acrossTop + thickness - turn);
    m_bars.across->setGeometry(QRect(QPoint(left, acrossTop), QPoint(transfer.left() - 1, acrossTop + thickness - 1)));
}
