/*
 * Drives the terminal page: it sends text or single bytes, shows received bytes as they come and
 * exports them as a table. A receive run is a loop inside the click handler that started it; it
 * reads waiting bytes in batches, keeps each value for the export and appends its display form to
 * the view. Between batches it processes events, and that is how a second click or a change of
 * page can clear empfangAktiv and end the loop. The export takes the kept values, not the text in
 * the view.
 */
#include "mainform.h"

#include "Com.h"
#include "codepage.h"
#include "intconv.h"
#include "portinputwait.h"
#include "terminalformat.h"
#include "ui_mainform.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <algorithm>

namespace {

// Far above the four million characters a run of a million bytes shows.
constexpr qsizetype memo2Capacity = 1 << 24;

// The receive view takes typing but not the Enter key.
class NoLineBreaks : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key press, so the view never sees it; both the main Enter key
    // and the one on the keypad are caught. Everything else takes the normal path.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Runs pending handlers in the middle of the caller's work, so members such as empfangAktiv may
// have changed by the time it returns.
void processMessages()
{
    QCoreApplication::processEvents();
}

} // namespace

void TForm1::connectTerminalHandlers()
{
    // The filter has the view as its parent and is deleted with it.
    ui->Memo2->installEventFilter(new NoLineBreaks(ui->Memo2));
    // A run appends millions of pieces; keeping each for undo would only cost memory.
    ui->Memo2->setUndoRedoEnabled(false);
    m_portInput = new PortInputWait(*ui->Com, this);

    connectHandler(ui->SendeTextEdit, &QLineEdit::textChanged, &TForm1::SendeTextEditChange);
    connectHandler(ui->SendeZahlEdit, &QLineEdit::textChanged, &TForm1::SendeZahlEditChange);
    connectHandler(ui->SendeTextBtn, &QPushButton::clicked, &TForm1::SendeTextBtnClick);
    connectHandler(ui->SendeZahlBtn, &QPushButton::clicked, &TForm1::SendeZahlBtnClick);
    connectHandler(ui->SendeCRBtn, &QPushButton::clicked, &TForm1::SendeCRBtnClick);
    connectHandler(ui->EmpfangBtn, &QPushButton::clicked, &TForm1::EmpfangBtnClick);
    connectHandler(ui->Button1, &QPushButton::clicked, &TForm1::Button1Click);
    connectHandler(ui->SpeichernBtn, &QPushButton::clicked, &TForm1::SpeichernBtnClick);
    connectHandler(ui->PageControl1, &QTabWidget::currentChanged, &TForm1::PageControl1Change);
}

void TForm1::SendeTextEditChange()
{
    ui->SendeTextBtn->setEnabled(!ui->SendeTextEdit->text().isEmpty());
}

void TForm1::SendeZahlEditChange()
{
    ui->SendeZahlBtn->setEnabled(!ui->SendeZahlEdit->text().isEmpty());
}

void TForm1::SendeTextBtnClick()
{
    if (LineExchange::refuseWhileHeld(lineHolder, this))
        return;
    // The text goes through whole code points, so a character that QString stores as two UTF-16
    // units reaches the conversion as one.
    ui->Com->sendeString(brennwerk::toWindows1252(ui->SendeTextEdit->text().toStdU32String()));
}

void TForm1::SendeZahlBtnClick()
{
    if (LineExchange::refuseWhileHeld(lineHolder, this))
        return;
    try {
        const int value = brennwerk::strToInt(ui->SendeZahlEdit->text().toStdString());
        // One byte is sent, so 0 and 255 pass while -1 and 256 are refused. Input that strToInt
        // rejects by throwing ends in the handler below, which shows the exception's own text.
        if (value < 0 || value > 255) {
            messages::fehler(this, QStringLiteral("Zahl außerhalb des zulässigen Bereichs!"));
            return;
        }
        ui->Com->sendeByte(value);
    } catch (const std::exception &error) {
        messages::fehler(this, QString::fromUtf8(error.what()));
    }
}

void TForm1::SendeCRBtnClick()
{
    if (LineExchange::refuseWhileHeld(lineHolder, this))
        return;
    // 13 is the carriage return.
    ui->Com->sendeByte(13);
}

// Starts or stops a receive run. The starting click stays inside empfange() for the whole run,
// with the LineExchange object alive on its stack; the stopping click is handled from within that
// loop and takes the lower branch, which clears the flag the loop tests.
void TForm1::EmpfangBtnClick()
{
    if (!empfangAktiv) {
        const LineExchange run(lineHolder, LineExchange::Kind::Receive);
        if (!run.taken()) {
            run.showRefusal(this);
            return;
        }
        ui->SpeichernBtn->setEnabled(false);
        // Set before empfange(), whose loop would otherwise end at once.
        empfangAktiv = true;
        ui->EmpfangBtn->setText(QStringLiteral("Empfang stoppen"));
        empfange();
        return;
    }
    ui->EmpfangBtn->setText(QStringLiteral("Empfang starten"));
    empfangAktiv = false;
    ui->SpeichernBtn->setEnabled(true);
}

void TForm1::PageControl1Change()
{
    // A click while a run is active can only stop it, so changing the page never starts one.
    if (empfangAktiv)
        EmpfangBtnClick();
}

brennwerk::DisplayForm TForm1::displayForm() const
{
    if (ui->RadioDezimal->isChecked())
        return brennwerk::DisplayForm::Decimal;
    if (ui->RadioHex->isChecked())
        return brennwerk::DisplayForm::Hex;
    return brennwerk::DisplayForm::Text;
}

// Each turn of the outer loop fills one display line, and the inner loop gathers batches until the
// line is full or the run is stopped. It waits for input only after a look that found nothing. A
// stop also passes through the line break below, so the next run begins on a fresh line.
void TForm1::empfange()
{
    brennwerk::ReceiveLine line(displayForm());
    while (empfangAktiv) {
        do {
            // Bytes keep coming while we sleep: then take them all at once.
            if (receiveWaitingBytes(line))
                processMessages();
            else
                m_portInput->wait();
        } while (!line.full() && empfangAktiv);
        // The view's line break stands for the CR LF a line ends with.
        appendToMemo2(QStringLiteral("\n"));
        line.endLine();
        processMessages();
    }
}

// Reads until the port's buffer is empty or the display line is full, and returns whether it read
// anything, which tells empfange() whether to wait. The text is collected and appended once per
// batch, not once per byte.
bool TForm1::receiveWaitingBytes(brennwerk::ReceiveLine &line)
{
    // No event is processed in here, so the selected form cannot change
    // between the bytes of one batch.
    const brennwerk::DisplayForm form = displayForm();
    // Measured once, since only this batch adds text meanwhile. An empty document already counts
    // one character, which leaves 16777215 of the 16777216.
    const qsizetype room = memo2Capacity - ui->Memo2->document()->characterCount();
    QString shown;
    bool received = false;
    while (!line.full() && !ui->Com->pufferleer()) {
        const int byte = ui->Com->leseByte();
        empfangsListe.push_back(std::to_string(byte));
        received = true;
        const QString piece = QString::fromStdString(line.take(byte, form));
        // With room for 5 characters, 4 collected and a piece of 2, the sum of 6 is too much: the
        // 4 are still shown before the throw. The byte itself is already in empfangsListe.
        if (shown.size() + piece.size() > room) {
            appendToMemo2(shown);
            throw std::runtime_error("Text überschreitet Memo-Kapazität");
        }
        shown += piece;
    }
    appendToMemo2(shown);
    return received;
}

void TForm1::appendToMemo2(const QString &text)
{
    if (text.isEmpty())
        return;
    // Checked here as well because empfange() appends its line breaks without going through the
    // batch's own check.
    if (text.size() > memo2Capacity - ui->Memo2->document()->characterCount())
        throw std::runtime_error("Text überschreitet Memo-Kapazität");
    // The view follows the new text only when it showed the end already,
    // so a user reading further up is not pulled away.
    QScrollBar *scroll = ui->Memo2->verticalScrollBar();
    // Read before the insertion, which can raise the maximum and make a view at the end look
    // scrolled up.
    const bool followEnd = scroll->value() == scroll->maximum();
    // A separate cursor inserts at the end wherever the user has left the view's own.
    QTextCursor end(ui->Memo2->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    if (followEnd)
        scroll->setValue(scroll->maximum());
}

void TForm1::Button1Click()
{
    if (LineExchange::refuseWhileHeld(lineHolder, this))
        return;
    // With nothing waiting there is nothing to throw away, and the port stays open undisturbed.
    if (ui->Com->pufferleer())
        return;
    ui->Com->schliessen();
    processMessages();
    ui->Com->oeffnen(portNr);
    ui->Com->setBaud(9600);
}

// Asks for the columns, checks the amount, lays out the table, asks for the file and writes it, in
// that order. Leaving at any step before the last writes no file.
void TForm1::SpeichernBtnClick()
{
    try {
        spaltenzahl = brennwerk::strToInt(askColumnCount().toStdString());
        if (spaltenzahl <= 0) {
            messages::plain(this, QStringLiteral("Spaltenzahl muss positiv sein!"));
            return;
        }
        // Refused here, before anything is laid out or written, so no values are lost.
        const brennwerk::ExportChoice choice = brennwerk::exportChoice(empfangsListe.size(), spaltenzahl);
        // A message alone does not end the export: it goes on as long as at least one format is
        // left.
        if (!choice.message.empty())
            messages::plain(this, QString::fromStdString(choice.message));
        if (choice.formats.empty())
            return;
        mache_Tabelle(empfangsListe);
        const auto [fileName, format] = askExportFile(choice.formats);
        if (fileName.isEmpty())
            return;
        schreibe_Tabelle(StringGrid2, fileName, format);
        // Reached only when the writing did not throw.
        messages::plain(this, QStringLiteral("Empfangene Daten gesichert"));
    } catch (const brennwerk::ExportLimitError &error) {
        // Caught ahead of std::exception so that its own text is shown and not the general one.
        messages::plain(this, QString::fromStdString(error.what()));
    } catch (const std::exception &) {
        messages::plain(this, QStringLiteral("Fehler beim Export"));
    }
}

// Cancelling does not cancel the export: it gives the preset 3, whatever was typed.
QString TForm1::askColumnCount()
{
    const QString preset = QStringLiteral("3");
    QInputDialog box(this);
    box.setWindowTitle(QStringLiteral("Spaltenzahl der Tabelle"));
    box.setLabelText(QStringLiteral("Ganze Zahl"));
    box.setInputMode(QInputDialog::TextInput);
    box.setTextValue(preset);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("Abbrechen"));
    return box.exec() == QDialog::Accepted ? box.textValue() : preset;
}

// Offers the given formats in a save dialog and returns the chosen name with its format. An empty
// name means the user cancelled, and the format beside it has no meaning then. At least one of the
// two offers below must be in formats, since the first one offered supplies the default suffix.
std::pair<QString, brennwerk::ExportFormat>
TForm1::askExportFile(const std::vector<brennwerk::ExportFormat> &formats)
{
    struct Offer {
        brennwerk::ExportFormat format;
        QString filter;
        QString suffix;
    };
    const Offer offers[] = {{brennwerk::ExportFormat::Excel, QStringLiteral("Excel (*.xls)"), QStringLiteral("xls")},
                            {brennwerk::ExportFormat::Csv, QStringLiteral("CSV (*.csv)"), QStringLiteral("csv")}};
    QList<Offer> offered;
    QStringList filters;
    // Walks the fixed list, so Excel comes before CSV whatever the order in formats.
    for (const Offer &offer : offers) {
        if (std::find(formats.begin(), formats.end(), offer.format) != formats.end()) {
            offered << offer;
            filters << offer.filter;
        }
    }
    const auto offerOf = [&offered](const QString &filter) {
        for (const Offer &offer : offered) {
            if (offer.filter == filter)
                return offer;
        }
        // A filter text that matches none of the offers falls back to the first.
        return offered.constFirst();
    };

    // Declared after offered and offerOf and so destroyed before them: the connection below holds
    // references to offerOf and the dialog.
    QFileDialog dialog(this, QStringLiteral("Empfangene Daten speichern"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(offered.constFirst().suffix);
    // A name typed without extension gets the one of the format chosen.
    connect(&dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog, &offerOf](const QString &filter) { dialog.setDefaultSuffix(offerOf(filter).suffix); });
    // Setting this option to false keeps the question before an existing file is overwritten.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString fileName = dialog.selectedFiles().constFirst();
    return {fileName, brennwerk::exportFormatOf(QFile::encodeName(fileName).toStdString(),
                                                offerOf(dialog.selectedNameFilter()).format)};
}

void TForm1::mache_Tabelle(const std::vector<std::string> &liste)
{
    // Uses spaltenzahl as SpeichernBtnClick() has just set and checked it, and replaces no value
    // in liste, which is passed as const.
    brennwerk::mache_Tabelle(liste, spaltenzahl, StringGrid2, processMessages);
}

void TForm1::schreibe_Tabelle(const brennwerk::ExportTable &table, const QString &fileName,
                              brennwerk::ExportFormat format)
{
    // Encodes the name as askExportFile() does for choosing the format, so both work on the same
    // bytes.
    brennwerk::schreibe_Tabelle(table, QFile::encodeName(fileName).toStdString(), format);
}
