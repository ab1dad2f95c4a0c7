// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <memory>

class QProgressBar;
class QPushButton;
class TIntEdit;
class CalibrationJob;
class LineJob;
class LineState;
class LineWorker;
class QWidget;

// The controls of the page "Kalibrierung/Tools", from the window's design: all the page touches.
struct ToolsControls {
    QPushButton *CalBtn;
    QProgressBar *ProgressBar2;
    TIntEdit *Osccaledit;
    QPushButton *Lageplanbtn;
    QPushButton *SchaltskizzeBtn;
    QPushButton *DatenblattBtn;
};

// The page "Kalibrierung/Tools": the oscillator calibration run, a probe
// every 25 ms on the line's thread, and the buttons that open the board's
// documents.
class ToolsPage : public QObject {
    Q_OBJECT
public:
    // window: the parent of the page's message boxes.
    ToolsPage(const ToolsControls &controls, LineWorker &worker, LineState &lineState, QWidget *window);

    // The number of the probe the next step sends.
    int kalZaehler() const { return m_kalZaehler; }

    void CalBtnClick();
    void LageplanbtnClick();
    void SchaltskizzeBtnClick();
    void DatenblattBtnClick();

private:
    void showProbe(int number);
    void showEnd(const LineJob *job);

    ToolsControls m_controls;
    LineWorker &m_worker;
    LineState &m_lineState;
    QWidget *m_window;
    int m_kalZaehler = 0;
    // The byte the board answered the run with.
    int m_answer = -1;
    // The run shown; one started again no longer is.
    std::shared_ptr<CalibrationJob> m_calibration;
};
