// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/board/boarddrawing.h"

#include <QPixmap>
#include <QWidget>
#include <array>
#include <vector>

class LedLamp;
class PartButton;

// The board's drawing (platine.svg) with its parts laid over their places,
// found by the drawing's ids: the LEDs led0 to led7 on port B, rxd and txd
// for the line, the button t1 and the switch power. It keeps the drawing's
// proportions at any size.
class BoardView : public QWidget {
    Q_OBJECT
public:
    explicit BoardView(QWidget *parent = nullptr);

    LedLamp &led(int pin) const { return *m_leds[static_cast<std::size_t>(pin)]; }
    LedLamp &receiveLamp() const { return *m_receive; }
    LedLamp &sendLamp() const { return *m_send; }
    PartButton &button() const { return *m_button; }
    PartButton &powerSwitch() const { return *m_switch; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Placed {
        QWidget *part;
        QString id;
        double grow; // an LED's glow reaches past its body
    };
    QRectF drawingArea() const;
    void placeParts();

    BoardDrawing m_drawing;
    QPixmap m_painted;
    std::array<LedLamp *, 8> m_leds{};
    LedLamp *m_receive;
    LedLamp *m_send;
    PartButton *m_button;
    PartButton *m_switch;
    std::vector<Placed> m_placed;
};
