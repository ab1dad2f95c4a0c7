// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/export/exporttable.h"
#include "core/values/arrivals.h"
#include "core/values/receiveview.h"
#include "core/values/terminalformat.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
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
};

// The page "Terminal": sending the fields, single bytes and carriage
// returns, receive runs shown in Memo2, and the export of the received values.
class TerminalPage : public QObject {
    Q_OBJECT
public:
    // window: the parent of the page's message boxes and dialogs.
    TerminalPage(const TerminalControls &controls, LineWorker &worker, LineState &lineState, QWidget *window);

    // The receive run is active.
    bool empfangAktiv() const { return m_empfangAktiv; }
    // One value per received byte, in order; exported as decimal text.
    const std::vector<std::uint8_t> &empfangsListe() const { return m_empfangsListe; }
    // The column count of the last export.
    int spaltenzahl() const { return m_spaltenzahl; }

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
    void SpeichernBtnClick();

signals:
    // The bytes that come next belong to this run: at its start, or once the
    // run stopped before it has sent its last bytes.
    void receiveRunBegins(const brennwerk::ReceiveLine &run);
    // Received bytes taken into the list, in order; arrivals: when they came
    // (some may be of bytes the list had no room for).
    void bytesTaken(const QByteArray &bytes, const brennwerk::Arrivals &arrivals);
    // "Löschen" cleared the view and the list.
    void cleared();

private:
    void showReceived(const QByteArray &bytes, const brennwerk::Arrivals &arrivals);
    void takeReceived(const QByteArray &bytes, const brennwerk::Arrivals &arrivals);
    void endReceived();
    void clear_Tabelle();
    void mache_Tabelle(const std::vector<std::uint8_t> &liste);
    void schreibe_Tabelle(const brennwerk::ExportTable &table, const QString &fileName, brennwerk::ExportFormat format);
    brennwerk::DisplayForm displayForm() const;
    brennwerk::ViewOptions viewOptions() const;
    // Raises the capacity error, after showing what came before, when the view cannot take it.
    void addToMemo2(const QString &text);
    // Shows the text received now, or once the next showing is due.
    void showPendingSoon();
    void showPendingText();
    QString askColumnCount();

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
    int m_spaltenzahl = 0;
    // The never-shown table the received values are laid out in for export.
    brennwerk::ExportTable m_StringGrid2;
};
