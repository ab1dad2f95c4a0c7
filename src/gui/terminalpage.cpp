/*
 * Sends text and single bytes over the port, shows what comes in, and exports it as a table. Each
 * received byte goes two ways: raw into m_empfangsListe for the export, and formatted into
 * m_pendingText, which showPendingText() moves to Memo2 in batches. empfange() loops on the GUI
 * thread until m_empfangAktiv is cleared, which happens in a handler run by the loop's own event
 * processing. That loop holds the line through a LineExchange, and the sending handlers refuse to
 * act while the line is held.
 */
#include "terminalpage.h"

#include "com.h"
#include "codepage.h"
#include "intconv.h"
#include "messages.h"
#include "portinputwait.h"
#include "processmessages.h"
#include "terminalformat.h"
#include "ui_mainform.h"
#include "windowline.h"

#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <algorithm>
#include <array>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Far above the four million characters a run of a million bytes shows.
constexpr qsizetype memo2Capacity = 1 << 24;
// The view shows received text at most every third screen frame, 20 times a
// second: a little faster than the usual terminals, and no more painting.
constexpr auto updatePeriod = std::chrono::milliseconds(50);

// What the view shows for a byte, made once for every form and value.
const QString &shownPiece(brennwerk::DisplayForm form, int byte)
{
    // Built on the first call and kept, so the returned reference stays valid. The enum's values
    // serve as the outer index and must stay within 0 to 2.
    static const auto pieces = [] {
        std::array<std::array<QString, 256>, 3> made;
        for (const auto shown : {brennwerk::DisplayForm::Text, brennwerk::DisplayForm::Decimal,
                                 brennwerk::DisplayForm::Hex}) {
            for (int value = 0; value < 256; ++value)
                made[int(shown)][value] = QString::fromStdString(brennwerk::displayPiece(shown, value));
        }
        return made;
    }();
    // The mask keeps the index inside the table whatever int comes in: 300 would pick the piece
    // for 44.
    return pieces[int(form)][byte & 0xFF];
}

// The view takes the CR LF as one line break.
const QString lineEnd = QString::fromLatin1(brennwerk::ReceiveLine::lineEnd);

// The receive view takes typing but not the Enter key.
class NoLineBreaks : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning true swallows the key before the view sees it; Key_Enter is the one on the
        // number pad.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

TerminalPage::TerminalPage(Ui::TForm1 *ui, TCom &com, PortInputWait &portInput, WindowLine &line, QWidget *window)
    : QObject(window)
    , m_ui(ui)
    , m_com(com)
    , m_line(line)
    , m_window(window)
    , m_portInput(portInput)
{
    // The view owns its filter, so both go together.
    m_ui->Memo2->installEventFilter(new NoLineBreaks(m_ui->Memo2));
    // A run appends millions of pieces; keeping each for undo would only cost memory.
    m_ui->Memo2->setUndoRedoEnabled(false);
}

void TerminalPage::SendeTextEditChange()
{
    m_ui->SendeTextBtn->setEnabled(!m_ui->SendeTextEdit->text().isEmpty());
}

void TerminalPage::SendeZahlEditChange()
{
    m_ui->SendeZahlBtn->setEnabled(!m_ui->SendeZahlEdit->text().isEmpty());
}

// The check comes first because bytes sent during a running exchange would mix with that
// exchange's own. The text is converted from whole code points, so a character stored as two
// UTF-16 units is not split.
void TerminalPage::SendeTextBtnClick()
{
    if (LineExchange::refuseWhileHeld(m_line.holder(), m_window))
        return;
    m_com.sendeString(brennwerk::toWindows1252(m_ui->SendeTextEdit->text().toStdU32String()));
}

void TerminalPage::SendeZahlBtnClick()
{
    if (LineExchange::refuseWhileHeld(m_line.holder(), m_window))
        return;
    try {
        const int value = brennwerk::strToInt(m_ui->SendeZahlEdit->text().toStdString());
        // One byte is sent, so 0 and 255 pass while -1 and 256 are refused. Text that makes
        // strToInt() throw ends in the handler below, with the error's own words.
        if (value < 0 || value > 255) {
            messages::fehler(m_window, QStringLiteral("Zahl außerhalb des zulässigen Bereichs!"));
            return;
        }
        m_com.sendeByte(value);
    } catch (const std::exception &error) {
        messages::fehler(m_window, QString::fromUtf8(error.what()));
    }
}

void TerminalPage::SendeCRBtnClick()
{
    if (LineExchange::refuseWhileHeld(m_line.holder(), m_window))
        return;
    m_com.sendeByte(13);
}

// One button starts and stops. The starting click does not return until receiving is over:
// empfange() loops inside it, and the stopping click arrives as a nested call that takes the lower
// branch and clears the flag. Then the outer loop ends, and `run` gives up the line on leaving the
// block.
void TerminalPage::EmpfangBtnClick()
{
    if (!m_empfangAktiv) {
        const LineExchange run(m_line.holder(), LineExchange::Kind::Receive);
        if (!run.taken()) {
            run.showRefusal(m_window);
            return;
        }
        m_ui->SpeichernBtn->setEnabled(false);
        // Must be set before empfange(), whose loop would otherwise end at once.
        m_empfangAktiv = true;
        m_ui->EmpfangBtn->setText(QStringLiteral("Empfang stoppen"));
        empfange();
        return;
    }
    m_ui->EmpfangBtn->setText(QStringLiteral("Empfang starten"));
    m_empfangAktiv = false;
    m_ui->SpeichernBtn->setEnabled(true);
}

void TerminalPage::PageControl1Change()
{
    // With the flag set, the click can only take its stopping branch, so changing the page never
    // starts a run.
    if (m_empfangAktiv)
        EmpfangBtnClick();
}

brennwerk::DisplayForm TerminalPage::displayForm() const
{
    if (m_ui->RadioDezimal->isChecked())
        return brennwerk::DisplayForm::Decimal;
    if (m_ui->RadioHex->isChecked())
        return brennwerk::DisplayForm::Hex;
    return brennwerk::DisplayForm::Text;
}

// Each pass reads what is waiting, then does one of three things: sleep on events when nothing is
// unshown, sleep until the next update is due, or show the text and process messages. With an
// update at 0 ms and a byte at 10 ms, the text appears at about 50 ms. A stopping click is noticed
// only in the first and last case, so it can wait that long too.
void TerminalPage::empfange()
{
    // Lives for the whole run, so a line begun in one batch goes on in the next.
    brennwerk::ReceiveLine line(displayForm());
    while (m_empfangAktiv) {
        receiveWaitingBytes(line);
        // Messages are processed only with the view showing all that came,
        // so no handler meets text the view has yet to show.
        if (m_pendingText.isEmpty()) {
            m_portInput.wait();
        } else if (const auto nextUpdate = m_shownAt + updatePeriod; Clock::now() < nextUpdate) {
            // Whatever comes meanwhile waits in the port for the next update.
            std::this_thread::sleep_until(nextUpdate);
        } else {
            showPendingText();
            processMessages();
        }
    }
    // The run ends with a line break, so the next one starts on a fresh line; the text added here
    // still has to be shown, as the loop is over.
    addToMemo2(lineEnd);
    line.endLine();
    showPendingText();
    processMessages();
}

void TerminalPage::receiveWaitingBytes(brennwerk::ReceiveLine &line)
{
    // No event is processed in here, so the selected form cannot change
    // between the bytes of one batch.
    const brennwerk::DisplayForm form = displayForm();
    // A line that never runs dry must still let the window update.
    const auto readUntil = Clock::now() + updatePeriod;
    // The buffer is tested before each read, so leseByte() is called only when a byte is there.
    // Under constant input the loop stops after 50 ms, and empfange() gets to show the text.
    while (!m_com.pufferleer() && Clock::now() < readUntil) {
        const int byte = m_com.leseByte();
        m_empfangsListe.push_back(std::uint8_t(byte));
        // The form that take() returns picks the piece, not `form` itself.
        addToMemo2(shownPiece(line.take(form), byte));
        if (line.full()) {
            addToMemo2(lineEnd);
            line.endLine();
        }
    }
}

// Text still pending counts against the capacity as well. With 16,777,000 characters in the
// document and 200 pending, 16 are left of 16,777,216: a piece of 16 fits, one of 17 throws. What
// was pending is shown first, so only the new piece is missing from the view.
void TerminalPage::addToMemo2(const QString &text)
{
    if (text.size() > memo2Capacity - m_ui->Memo2->document()->characterCount() - m_pendingText.size()) {
        showPendingText();
        throw std::runtime_error("Text überschreitet Memo-Kapazität");
    }
    m_pendingText += text;
}

void TerminalPage::showPendingText()
{
    // Taken before the insertion, so the time that needs counts towards the period: after 20 ms of
    // inserting, 30 ms remain until the next update.
    m_shownAt = Clock::now();
    if (m_pendingText.isEmpty())
        return;
    // The view follows the new text only when it showed the end already,
    // so a user reading further up is not pulled away.
    QScrollBar *scroll = m_ui->Memo2->verticalScrollBar();
    // Must be read before the insertion, which raises the maximum.
    const bool followEnd = scroll->value() == scroll->maximum();
    // A cursor of its own puts the text at the end, wherever the user has placed the view's
    // cursor.
    QTextCursor end(m_ui->Memo2->document());
    end.movePosition(QTextCursor::End);
    end.insertText(m_pendingText);
    m_pendingText.clear();
    if (followEnd)
        scroll->setValue(scroll->maximum());
}

// Closes and reopens the port, but only when unread input is waiting; otherwise the click does
// nothing. The port number is read after the messages are processed, so a change made meanwhile
// counts.
void TerminalPage::Button1Click()
{
    if (LineExchange::refuseWhileHeld(m_line.holder(), m_window))
        return;
    if (m_com.pufferleer())
        return;
    m_com.schliessen();
    processMessages();
    m_com.openForBoard(m_line.portNr());
}

// m_pendingText needs no clearing here: during a run, handlers are called only when it is empty.
// Saving is disabled because no bytes are left to export.
void TerminalPage::ClearBtnClick()
{
    m_ui->Memo2->clear();
    clear_Tabelle();
    m_empfangsListe.clear();
    m_ui->SpeichernBtn->setEnabled(false);
}

void TerminalPage::clear_Tabelle()
{
    // The qualified name calls the library function rather than this method again. It is handed
    // processMessages, so other handlers may run before it returns.
    brennwerk::clear_Tabelle(m_StringGrid2, processMessages);
}

void TerminalPage::SpeichernBtnClick()
{
    try {
        m_spaltenzahl = brennwerk::strToInt(askColumnCount().toStdString());
        if (m_spaltenzahl <= 0) {
            messages::plain(m_window, QStringLiteral("Spaltenzahl muss positiv sein!"));
            return;
        }
        // Refused here, before anything is laid out or written, so no values are lost.
        const brennwerk::ExportChoice choice = brennwerk::exportChoice(m_empfangsListe.size(), m_spaltenzahl);
        // A message alone does not end the export: it may come with formats that are still
        // possible, and then the user reads it and goes on. Only an empty list of formats stops
        // here.
        if (!choice.message.empty())
            messages::plain(m_window, QString::fromStdString(choice.message));
        if (choice.formats.empty())
            return;
        mache_Tabelle(m_empfangsListe);
        const auto [fileName, format] = askExportFile(choice.formats);
        // A cancelled dialog gives an empty name; nothing is written and no message appears,
        // though the table has been laid out by then.
        if (fileName.isEmpty())
            return;
        schreibe_Tabelle(m_StringGrid2, fileName, format);
        messages::plain(m_window, QStringLiteral("Empfangene Daten gesichert"));
    } catch (const brennwerk::ExportLimitError &error) {
        messages::plain(m_window, QString::fromStdString(error.what()));
    } catch (const std::exception &) {
        messages::plain(m_window, QStringLiteral("Fehler beim Export"));
    }
}

// Cancelling does not stop the export: the preset is returned, and the table gets 3 columns.
QString TerminalPage::askColumnCount()
{
    const QString preset = QStringLiteral("3");
    QInputDialog box(m_window);
    box.setWindowTitle(QStringLiteral("Spaltenzahl der Tabelle"));
    box.setLabelText(QStringLiteral("Ganze Zahl"));
    box.setInputMode(QInputDialog::TextInput);
    box.setTextValue(preset);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("Abbrechen"));
    return box.exec() == QDialog::Accepted ? box.textValue() : preset;
}

// `formats` must name at least one of the offers below, since constFirst() needs a non-empty list;
// the caller returns early when there are none. The order of the offers, not that of `formats`,
// decides which is the default. On cancel only the empty name has a meaning, not the format beside
// it.
std::pair<QString, brennwerk::ExportFormat>
TerminalPage::askExportFile(const std::vector<brennwerk::ExportFormat> &formats)
{
    struct Offer {
        brennwerk::ExportFormat format;
        QString filter;
        QString suffix;
    };
    const Offer offers[] = {
        {brennwerk::ExportFormat::Excel, QStringLiteral("Excel (*.xls)"), QStringLiteral("xls")},
        {brennwerk::ExportFormat::Xlsx, QStringLiteral("Excel-Arbeitsmappe (*.xlsx)"), QStringLiteral("xlsx")},
        {brennwerk::ExportFormat::Csv, QStringLiteral("CSV (*.csv)"), QStringLiteral("csv")}};
    QList<Offer> offered;
    QStringList filters;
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
        // A filter text that matches no offer falls back to the first one.
        return offered.constFirst();
    };

    QFileDialog dialog(m_window, QStringLiteral("Empfangene Daten speichern"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(offered.constFirst().suffix);
    // A name typed without extension gets the one of the format chosen.
    connect(&dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog, &offerOf](const QString &filter) { dialog.setDefaultSuffix(offerOf(filter).suffix); });
    // The option is phrased negatively: false makes the dialog ask before an existing file is
    // replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString fileName = dialog.selectedFiles().constFirst();
    // The format of the selected filter goes along with the name, and exportFormatOf() settles
    // which one is written.
    return {fileName, brennwerk::exportFormatOf(QFile::encodeName(fileName).toStdString(),
                                                offerOf(dialog.selectedNameFilter()).format)};
}

// Values are exported as decimal numbers whatever form the view shows, so byte 0x1F becomes "31".
// They are copied before the layout starts, because it is handed processMessages and a handler run
// there may clear the received list that `liste` refers to.
void TerminalPage::mache_Tabelle(const std::vector<std::uint8_t> &liste)
{
    std::vector<std::string> values;
    values.reserve(liste.size());
    for (const std::uint8_t value : liste)
        values.push_back(std::to_string(value));
    brennwerk::mache_Tabelle(values, m_spaltenzahl, m_StringGrid2, processMessages);
}

void TerminalPage::schreibe_Tabelle(const brennwerk::ExportTable &table, const QString &fileName,
                                    brennwerk::ExportFormat format)
{
    brennwerk::schreibe_Tabelle(table, QFile::encodeName(fileName).toStdString(), format);
}
