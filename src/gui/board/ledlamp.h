// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QWidget>

// An LED of the board, laid over its place in the drawing: it glows as
// bright as the mean level of its pin over the last frame, so that a PWM
// dims it. A screen reader hears its name and "an", "aus" or "gedimmt".
class LedLamp : public QWidget {
    Q_OBJECT
public:
    LedLamp(const QString &name, QColor colour, QWidget *parent);

    // 0 off to 1 fully lit.
    void setLevel(double level);
    double level() const { return m_level; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
    double m_level = 0;
};
