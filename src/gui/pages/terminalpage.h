// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/values/arrivals.h"
#include "core/values/receiveview.h"
#include "core/values/terminalformat.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class ReceiveJob;
class LineState;
class LineWorker;
class QWidget;

// The controls of the page "Terminal", from the window's design: all the page touches.
struct TerminalControls {
    QLineEdit *SendeTextEdit;
    QPushButton *SendeTextBtn;
    QLineEdit *SendeZahlEdit;
    QPushButton *SendeZahlBtn;
    QRadioButton *RadioDezimal;
    QRadioButton *RadioHex;
    QPushButton *EmpfangBtn;
    QPushButton *Button1;
    QPushButton *SendeCRBtn;
    QPlainTextEdit *Memo2;
    QPushButton *SpeichernBtn;
    QPushButton *ClearBtn;
    // What "Sende Text" appends, and how Memo2 shows a run.
    QComboBox *ZeilenendeBox;
    QCheckBox *UmbrechenCheck;
    QCheckBox *ZeitstempelCheck;
    QCheckBox *ScrollenCheck;
    // The line's speed for the terminal, its items the rates in Bd.
    QComboBox *BaudrateBox;
};

// The page "Terminal": sending the fields, single bytes and carriage
// returns, and receive runs shown in Memo2, their values kept for the
// export (ReceivedDataExport) and followed by the plot. It enables
// SpeichernBtn once a run's values are complete, and sets the line's speed
// that BaudrateBox shows.
class TerminalPage : public QObject {
    Q_OBJECT
public:
    // window: the parent of the page's message boxes and dialogs.
    TerminalPage(const TerminalControls &controls, LineWorker &worker, LineState &lineState, QWidget *window);

    // The receive run is active.
    bool empfangAktiv() const { return m_empfangAktiv; }
    // One value per received byte, in order; exported as decimal text.
    const std::vector<std::uint8_t> &empfangsListe() const { return m_empfangsListe; }

    void SendeTextEditChange();
    void SendeZahlEditChange();
    void SendeTextBtnClick();
    void SendeZahlBtnClick();
    void SendeCRBtnClick();
    void EmpfangBtnClick();
    // The window shows another page; runShown: one that shows the receive run.
    void PageControl1Change(bool runShown);
    void Button1Click();
    void ClearBtnClick();
    void BaudrateBoxChange();

signals:
    // A receive run began, its bytes to be shown in `form`: the job brings
    // them and its end.
    void receiveStarted(const ReceiveJob &job, brennwerk::DisplayForm form);
    // "Löschen" cleared the view and the list.
    void cleared();
    // The control's bytes are about to go to the port, or, receiving, its run
    // to read from it: the window notes it when the port is not open.
    void lineUsed(const QString &control, bool receiving);

private:
    void takeReceived(const QByteArray &bytes, const brennwerk::Arrivals &arrivals);
    void endReceived();
    brennwerk::DisplayForm displayForm() const;
    brennwerk::ViewOptions viewOptions() const;
    // Raises the capacity error, after showing what came before, when the view cannot take it.
    void addToMemo2(const QString &text);
    // Shows the text received now, or once the next showing is due.
    void showPendingSoon();
    void showPendingText();
    // The port stays at `kept`: the box shows it, and the user is told.
    void showRefusedSpeed(const QString &device, int refused, int kept);

    TerminalControls m_controls;
    LineWorker &m_worker;
    LineState &m_lineState;
    QWidget *m_window;
    bool m_empfangAktiv = false;
    // The receive run started; its stop ends it and nothing else.
    std::shared_ptr<ReceiveJob> m_receiveJob;
    std::vector<std::uint8_t> m_empfangsListe;
    // The view's line of each run started whose end has not come yet: a run
    // stopped and started again quickly still sends its last bytes.
    std::deque<brennwerk::ReceiveView> m_receiveLines;
    // Received text the view has yet to show.
    QString m_pendingText;
    QTimer m_showTimer;
    QElapsedTimer m_sinceShown;
};
