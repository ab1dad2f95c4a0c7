// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/line/linereports.h"

#include <QFrame>
#include <string>

// The serial line's control: a small panel whose caption and colour show
// the port's state as the line's thread reports it.
class TCom : public QFrame {
    Q_OBJECT
public:
    explicit TCom(QWidget *owner = nullptr);

    // Shows the port as reported.
    void showPort(const LinePort &port);
    brennwerk::ComLine::State state() const { return m_port.state; }
    // "COM n" or "COM ?".
    std::string caption() const { return m_port.caption.toStdString(); }
    // Why the last open failed or the port was lost, else the device tried.
    QString reason() const { return m_port.reason; }
    int comNr() const { return m_port.comNr; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LinePort m_port;
};
