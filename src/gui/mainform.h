#pragma once

#include "exporttable.h"
#include "flashtable.h"
#include "lineexchange.h"
#include "messages.h"
#include "terminalformat.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Ui {
class TForm1;
}
class FlashTableModel;
class PortInputWait;
class QTimer;

// The main window. Its handlers are spread over files by subject:
// mainform.cpp (start-up, port, settings), mainform_upload.cpp (HEX file,
// conversion), mainform_transfer.cpp, mainform_terminal.cpp, mainform_tools.cpp.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // parameters: the command line without the program's name.
    explicit TForm1(QStringList parameters, QWidget *parent = nullptr);
    ~TForm1() override;

    // State shared by the handlers.
    QString titel;
    QString hexDatei;
    int portNr = 0;
    bool empfangAktiv = false;
    std::vector<std::string> empfangsListe;
    int kalZaehler = 0;
    int spaltenzahl = 0;
    // Which long exchange has the serial line (see LineExchange).
    LineExchange::Holder lineHolder;

    brennwerk::FlashTable &flashTable() { return m_flashTable; }

    void ladeHexDatei(const QString &path);
    // Brings the window to the front and shows a handed-over file.
    void ToFront();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Start-up, port selector, settings (mainform.cpp)
    void FormCreate();
    void FormActivate();
    void FormClose();
    void ComboBox1Change();
    void showPortNr();
    void readIni();
    void writeIni();
    void ClearBtnClick();
    void clear_Tabelle();
    // Every handler runs guarded: an error it raises ends it and is shown.
    template <typename Sender, typename Signal>
    void connectHandler(Sender *sender, Signal signal, void (TForm1::*handler)())
    {
        connect(sender, signal, this, [this, handler] { messages::guarded(this, [this, handler] { (this->*handler)(); }); });
    }
    void connectUploadHandlers();

    // HEX file and flash word table (mainform_upload.cpp)
    void OpenhexBtnClick();
    void UebernehmenBtnClick();
    void init();

    // Bootloader transfer (mainform_transfer.cpp)
    void UebertragenBtnClick();

    // Terminal and export (mainform_terminal.cpp)
    void connectTerminalHandlers();
    void SendeTextEditChange();
    void SendeZahlEditChange();
    void SendeTextBtnClick();
    void SendeZahlBtnClick();
    void SendeCRBtnClick();
    void EmpfangBtnClick();
    void empfange();
    void PageControl1Change();
    void Button1Click();
    void SpeichernBtnClick();
    void mache_Tabelle(const std::vector<std::string> &liste);
    void schreibe_Tabelle(const brennwerk::ExportTable &table, const QString &fileName, brennwerk::ExportFormat format);
    brennwerk::DisplayForm displayForm() const;
    // Takes the bytes waiting now, up to the end of the line; false when none was.
    bool receiveWaitingBytes(brennwerk::ReceiveLine &line);
    void appendToMemo2(const QString &text);
    QString askColumnCount();
    // The chosen name (empty when cancelled) and the format to write it in.
    std::pair<QString, brennwerk::ExportFormat> askExportFile(const std::vector<brennwerk::ExportFormat> &formats);
    PortInputWait *m_portInput = nullptr;

    // Calibration and documents (mainform_tools.cpp)
    void connectToolsHandlers();
    void CalBtnClick();
    void Timer1Timer();
    void endCalibration();
    void LageplanbtnClick();
    void SchaltskizzeBtnClick();
    void DatenblattBtnClick();
    // Enabled while a calibration run is under way.
    QTimer *Timer1 = nullptr;
    // Held from the start of a calibration run until the tick that ends it.
    std::unique_ptr<LineExchange> m_calibrationLine;

    std::unique_ptr<Ui::TForm1> ui;
    brennwerk::FlashTable m_flashTable;
    // The never-shown table the received values are laid out in for export.
    brennwerk::ExportTable StringGrid2;
    FlashTableModel *m_flashTableModel = nullptr;
    const QStringList m_parameters;
    bool m_activated = false;
    // Set by FormClose; a transfer running inside the close ends at once.
    bool m_closed = false;
};
