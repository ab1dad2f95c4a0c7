// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QWidget;

// The thick blue line of the page "Brennwerk" that leads the eye through the
// steps: from "Hex-Datei öffnen " along the top to the middle column, down
// behind "Übernehmen ->" and the hint to the transfer button's level, and
// right into "Alles übertragen -> ". The page's layout moves the buttons as
// the window grows; the line's four bars follow them.
class StepLine : public QObject {
    Q_OBJECT
public:
    struct Steps {
        QWidget *open;
        QWidget *convert;
        QWidget *transfer;
    };
    struct Bars {
        QWidget *top;
        QWidget *down;
        QWidget *further;
        QWidget *across;
    };

    StepLine(const Steps &steps, const Bars &bars, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    Steps m_steps;
    Bars m_bars;
};
