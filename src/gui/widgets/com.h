// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/line/linereports.h"

#include <QFrame>
#include <functional>
#include <string>

// The serial line's control: a small panel whose caption and colour show
// the port's state as the line's thread reports it. The application-wide
// hook on event type myMsg swallows those events and reports them through
// onChangeE1.
class TCom : public QFrame {
    Q_OBJECT
public:
    explicit TCom(QWidget *owner = nullptr);
    ~TCom() override;

    // Shows the port as reported.
    void showPort(const LinePort &port);
    brennwerk::ComLine::State state() const { return m_port.state; }
    // "COM n" or "COM ?".
    std::string caption() const { return m_port.caption.toStdString(); }
    int comNr() const { return m_port.comNr; }

    int myMsg() const { return m_myMsg; }
    void setMyMsg(int number) { m_myMsg = number; }
    using ChangeE1 = std::function<void(TCom *sender)>;
    const ChangeE1 &onChangeE1() const { return m_onChangeE1; }
    void setOnChangeE1(ChangeE1 handler) { m_onChangeE1 = std::move(handler); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LinePort m_port;
    int m_myMsg = 5100;
    ChangeE1 m_onChangeE1;
};
