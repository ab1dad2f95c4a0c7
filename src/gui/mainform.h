// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/common/rememberedcontrols.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

// The window's controls keep the names they have in the design, mainform.ui:
//   Form1         this window, class TForm1; PageControl1 holds its four pages
//   TabSheet1     page "Brennwerk" (UploadPage): OpenhexBtn, Memo1 (the HEX
//                 file's text), UebernehmenBtn, StringGrid1 (the flash word
//                 table), UebertragenBtn, ProgressBar1, Image1 / Image2 (chip
//                 with green tick / red cross: the transfer's result)
//   TabSheet2     page "Terminal" (TerminalPage): SendeTextEdit/-Btn,
//                 SendeZahlEdit/-Btn, SendeCRBtn, RadioGroup1 (display form),
//                 EmpfangBtn (start/stop a receive run), Button1 (flush the
//                 port's input), Memo2 (received bytes), SpeichernBtn (export,
//                 ReceivedDataExport), ClearBtn; ZeilenendeBox (what "Sende Text" appends),
//                 UmbrechenCheck, ZeitstempelCheck, ScrollenCheck (how Memo2
//                 shows a run), BaudrateBox (the line's speed for the
//                 terminal); StringGrid2 is the never-shown export table
//   TabSheet3     page "Kalibrierung/Tools" (ToolsPage): CalBtn, ProgressBar2,
//                 Osccaledit (probe count),
//                 Toolpanel with Lageplanbtn, SchaltskizzeBtn, DatenblattBtn
//   TabSheet4     page "Verlauf" (PlotPage): VerlaufView (the picture of the
//                 run's values), VerlaufBar (scrolls through them), AnzahlBox
//                 (values in the picture), FolgenCheck (follow the newest),
//                 AnhaltenBtn (hold the picture), SkalaCheck (fit the scale to
//                 the values) with SkalaVonBox/SkalaBisBox (the fixed scale of
//                 text values), BildSpeichernBtn
//   ComboBox1     the port selector, items "COM1" to "COM12" and, where built,
//                 "Simulierte Platine" (SimulatedPort, its window beside this one)
//   Com           the serial line control (TCom, com.h), showing the port's state
//   OpenHexDialog, SaveDialog1  the file dialogs of the upload and the export

namespace Ui {
class TForm1;
}
namespace brennwerk {
class PortTable;
}
class HandbookWindow;
class LineState;
class LineWorker;
class PlotPage;
class ReceivedDataExport;
class SimulatedPort;
class TCom;
class TerminalPage;
class ToolsPage;
class UploadPage;

// The main window: start-up, the port selector, the settings and closing;
// each page wires and does its own work. The serial line runs on a thread
// of its own (LineWorker); the window only asks it and shows what it reports.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // ports: the program's port table, for the line Com.
    // parameters: the command line without the program's name.
    TForm1(brennwerk::PortTable &ports, QStringList parameters, QWidget *parent = nullptr);
    ~TForm1() override;

    const UploadPage &uploadPage() const { return *m_upload; }
    const TerminalPage &terminalPage() const { return *m_terminal; }
    const ToolsPage &toolsPage() const { return *m_tools; }
    const PlotPage &plotPage() const { return *m_plot; }
    const ReceivedDataExport &receivedDataExport() const { return *m_export; }
    // The port chosen in the selector or read from the settings file.
    int portNr() const;
    const LineState &lineState() const { return *m_lineState; }
    LineWorker &lineWorker() const { return *m_worker; }

    void ladeHexDatei(const QString &path);
    // Brings the window to the front and shows a handed-over file.
    void ToFront();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormActivate();
    void FormClose();
    void ComboBox1Change();
    void placePortSelector();
    // A receive run ends when its page is left for one that does not show it.
    void PageControl1Change();
    void showPortNr();
    void readIni();
    void writeIni();
    // F1: the handbook in a window of its own, the same one each time.
    void showHandbook();
    // A note in the window's bottom line that interrupts nothing; gone once
    // the port opens.
    void showNote(const QString &note);
    void noteUnopenedPort(const QString &control, bool receiving);

    // Loads the files handed over, in order, once no box is open.
    void loadHandedOver();

    std::unique_ptr<Ui::TForm1> m_ui;
    LineState *m_lineState;
    // Before the line's thread: the board is one of its ports.
    std::unique_ptr<SimulatedPort> m_simulatedPort;
    LineWorker *m_worker;
    // The port's panel.
    TCom *m_com;
    QString m_titel;
    const QStringList m_parameters;
    bool m_activated = false;
    // The settings file's "com" is no number and no port was chosen since:
    // the user's text stays as it is.
    bool m_keepPortSetting = false;
    // Files handed over while a box was open.
    QStringList m_handedOver;
    std::unique_ptr<UploadPage> m_upload;
    std::unique_ptr<TerminalPage> m_terminal;
    std::unique_ptr<ToolsPage> m_tools;
    std::unique_ptr<PlotPage> m_plot;
    std::unique_ptr<ReceivedDataExport> m_export;
    std::unique_ptr<HandbookWindow> m_handbook;
    RememberedControls m_remembered;
};
