#pragma once

#include "windowline.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

// The window's controls keep the names they have in the design, mainform.ui:
//   Form1         this window, class TForm1; PageControl1 holds its three pages
//   TabSheet1     page "Brennwerk" (UploadPage): OpenhexBtn, Memo1 (the HEX
//                 file's text), UebernehmenBtn, StringGrid1 (the flash word
//                 table), UebertragenBtn, ProgressBar1, Image1 / Image2 (chip
//                 with green tick / red cross: the transfer's result)
//   TabSheet2     page "Terminal" (TerminalPage): SendeTextEdit/-Btn,
//                 SendeZahlEdit/-Btn, SendeCRBtn, RadioGroup1 (display form),
//                 EmpfangBtn (start/stop a receive run), Button1 (flush the
//                 port's input), Memo2 (received bytes), SpeichernBtn (export),
//                 ClearBtn; StringGrid2 is the never-shown export table
//   TabSheet3     page "Kalibrierung/Tools" (ToolsPage): CalBtn, ProgressBar2,
//                 Osccaledit (probe count), Timer1 (the 25 ms probe tick),
//                 Toolpanel with Lageplanbtn, SchaltskizzeBtn, DatenblattBtn
//   ComboBox1     the port selector, items "COM1" to "COM12"
//   Com           the serial line control (TCom, com.h), showing the port's state
//   OpenHexDialog, SaveDialog1  the file dialogs of the upload and the export

namespace Ui {
class TForm1;
}
namespace brennwerk {
class PortTable;
}
class PortInputWait;
class TCom;
class TerminalPage;
class ToolsPage;
class UploadPage;

// The main window: start-up, the port selector and the settings; each page
// does its own work, and the window's handlers hand it on.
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
    // The port chosen in the selector or read from the settings file.
    int portNr() const { return m_line.portNr(); }
    // Which exchange holds the line; the pages take it through LineExchange.
    WindowLine &line() { return m_line; }

    void ladeHexDatei(const QString &path);
    // Brings the window to the front and shows a handed-over file.
    void ToFront();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Every handler runs guarded: an error it raises ends it and is shown.
    template <typename Sender, typename Signal>
    void connectHandler(Sender *sender, Signal signal, void (TForm1::*handler)());
    void connectHandlers();

    void FormCreate();
    void FormActivate();
    void FormClose();
    void ComboBox1Change();
    void showPortNr();
    void readIni();
    void writeIni();

    void OpenhexBtnClick();
    void UebernehmenBtnClick();
    void UebertragenBtnClick();

    void SendeTextEditChange();
    void SendeZahlEditChange();
    void SendeTextBtnClick();
    void SendeZahlBtnClick();
    void SendeCRBtnClick();
    void EmpfangBtnClick();
    void PageControl1Change();
    void Button1Click();
    void ClearBtnClick();
    void SpeichernBtnClick();

    void CalBtnClick();
    void Timer1Timer();
    void LageplanbtnClick();
    void SchaltskizzeBtnClick();
    void DatenblattBtnClick();

    std::unique_ptr<Ui::TForm1> m_ui;
    // The serial line and its panel; built here, since it needs the port table.
    TCom *m_com;
    // The one wait for the line's input that keeps the window's events going.
    PortInputWait *m_portInput;
    WindowLine m_line;
    QString m_titel;
    const QStringList m_parameters;
    bool m_activated = false;
    // Children of the window, so its controls' search finds their parts; but
    // they go before m_line, which a calibration run still holds at the end.
    std::unique_ptr<UploadPage> m_upload;
    std::unique_ptr<TerminalPage> m_terminal;
    std::unique_ptr<ToolsPage> m_tools;
};
