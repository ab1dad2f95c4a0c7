// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/pages/terminalpage.h"

#include "core/values/intconv.h"
#include "core/values/lineending.h"
#include "core/values/numberfield.h"
#include "core/values/sendtext.h"
#include "core/values/terminalformat.h"
#include "gui/common/messages.h"
#include "gui/line/linejob.h"
#include "gui/line/linestate.h"
#include "gui/line/lineworker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>
#include <algorithm>
#include <array>
#include <utility>

namespace {

// Far above the four million characters a run of a million bytes shows.
constexpr qsizetype memo2Capacity = 1 << 24;

// A stream's text is shown 12.5 times a second at most, as the plot draws:
// each showing costs a relayout of the view's end, and faster than this
// reads no better. A byte after a quiet spell shows at once.
constexpr int leastShowingMs = 80;

// What the view shows for a byte, made once for every form and value.
const QString &shownPiece(brennwerk::DisplayForm form, int byte)
{
    static const auto pieces = [] {
        std::array<std::array<QString, 256>, 3> made;
        for (const auto shown :
             {brennwerk::DisplayForm::Text, brennwerk::DisplayForm::Decimal, brennwerk::DisplayForm::Hex}) {
            for (int value = 0; value < 256; ++value)
                made[int(shown)][value] = QString::fromStdString(brennwerk::displayPiece(shown, value));
        }
        return made;
    }();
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
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

TerminalPage::TerminalPage(const TerminalControls &controls, LineWorker &worker, LineState &lineState, QWidget *window)
    : QObject(window)
    , m_controls(controls)
    , m_worker(worker)
    , m_lineState(lineState)
    , m_window(window)
{
    m_controls.Memo2->installEventFilter(new NoLineBreaks(m_controls.Memo2));
    // A run appends millions of pieces; keeping each for undo would only cost memory.
    m_controls.Memo2->setUndoRedoEnabled(false);
    m_showTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this, &TerminalPage::showPendingText);

    using messages::connectGuarded;
    connectGuarded(m_controls.SendeTextEdit, &QLineEdit::textChanged, this, &TerminalPage::SendeTextEditChange, window);
    connectGuarded(m_controls.SendeZahlEdit, &QLineEdit::textChanged, this, &TerminalPage::SendeZahlEditChange, window);
    connectGuarded(m_controls.SendeTextBtn, &QPushButton::clicked, this, &TerminalPage::SendeTextBtnClick, window);
    connectGuarded(m_controls.SendeZahlBtn, &QPushButton::clicked, this, &TerminalPage::SendeZahlBtnClick, window);
    connectGuarded(m_controls.SendeCRBtn, &QPushButton::clicked, this, &TerminalPage::SendeCRBtnClick, window);
    connectGuarded(m_controls.EmpfangBtn, &QPushButton::clicked, this, &TerminalPage::EmpfangBtnClick, window);
    connectGuarded(m_controls.Button1, &QPushButton::clicked, this, &TerminalPage::Button1Click, window);
    connectGuarded(m_controls.ClearBtn, &QPushButton::clicked, this, &TerminalPage::ClearBtnClick, window);
    // Enter in a field sends it, as its button does.
    connectGuarded(m_controls.SendeTextEdit, &QLineEdit::returnPressed, this, &TerminalPage::SendeTextBtnClick, window);
    connectGuarded(m_controls.SendeZahlEdit, &QLineEdit::returnPressed, this, &TerminalPage::SendeZahlBtnClick, window);
    connectGuarded(m_controls.BaudrateBox, &QComboBox::currentIndexChanged, this, &TerminalPage::BaudrateBoxChange,
                   window);
    connect(&m_worker, &LineWorker::speedRefused, this, &TerminalPage::showRefusedSpeed);
    BaudrateBoxChange();
    // Ticked again, the view goes to the newest at once.
    connect(m_controls.ScrollenCheck, &QCheckBox::toggled, this, [this](bool follow) {
        if (follow)
            m_controls.Memo2->verticalScrollBar()->setValue(m_controls.Memo2->verticalScrollBar()->maximum());
    });
}

void TerminalPage::BaudrateBoxChange()
{
    // The request returns at once: an upload or a calibration running keeps
    // 9600 Bd, and the line takes the speed when it ends.
    if (const int baud = m_controls.BaudrateBox->currentText().toInt(); baud > 0)
        m_worker.setBaud(baud);
}

void TerminalPage::showRefusedSpeed(const QString &device, int refused, int kept)
{
    // A choice made since then stands: the line has taken it after this one.
    if (m_controls.BaudrateBox->currentText().toInt() == refused) {
        const QSignalBlocker quiet(m_controls.BaudrateBox);
        if (const int index = m_controls.BaudrateBox->findText(QString::number(kept)); index >= 0)
            m_controls.BaudrateBox->setCurrentIndex(index);
    }
    messages::fehler(m_window,
                     QStringLiteral("%1 nimmt %2 Bd nicht an; die Leitung bleibt bei %3 Bd.")
                         .arg(device, QString::number(refused), QString::number(kept)),
                     messages::Wait::No);
}

void TerminalPage::SendeTextEditChange()
{
    m_controls.SendeTextBtn->setEnabled(!m_controls.SendeTextEdit->text().isEmpty());
}

void TerminalPage::SendeZahlEditChange()
{
    m_controls.SendeZahlBtn->setEnabled(!m_controls.SendeZahlEdit->text().isEmpty());
}

void TerminalPage::SendeTextBtnClick()
{
    // Enter in an empty field sends nothing, as the button cannot be pressed then.
    if (m_controls.SendeTextEdit->text().isEmpty() || m_lineState.refuseWhileHeld(m_window))
        return;
    const brennwerk::SendText text = brennwerk::sendText(
        m_controls.SendeTextEdit->text().normalized(QString::NormalizationForm_C).toStdU32String());
    if (!text.refusal.empty()) {
        messages::fehler(m_window, QString::fromStdString(text.refusal));
        return;
    }
    const auto ending = brennwerk::LineEnding(std::max(0, m_controls.ZeilenendeBox->currentIndex()));
    emit lineUsed(m_controls.SendeTextBtn->text(), false);
    m_worker.send(QByteArray::fromStdString(text.bytes + std::string(brennwerk::lineEndingBytes(ending))));
}

void TerminalPage::SendeZahlBtnClick()
{
    if (m_controls.SendeZahlEdit->text().isEmpty() || m_lineState.refuseWhileHeld(m_window))
        return;
    try {
        const std::vector<std::uint8_t> bytes
            = brennwerk::numberFieldBytes(m_controls.SendeZahlEdit->text().toStdString());
        emit lineUsed(m_controls.SendeZahlBtn->text(), false);
        m_worker.send(QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())));
    } catch (const brennwerk::ByteRangeError &error) {
        QString text = QStringLiteral("Zahl außerhalb des zulässigen Bereichs!");
        // Of several numbers, which one, and that none went out.
        if (error.count() > 1)
            text += QStringLiteral("\nDie %1. Zahl, %2, liegt nicht zwischen 0 und 255; es wurde nichts gesendet.")
                        .arg(error.position())
                        .arg(QString::fromStdString(error.number()));
        messages::fehler(m_window, text);
    } catch (const std::exception &error) {
        messages::fehler(m_window, QString::fromUtf8(error.what()));
    }
}

void TerminalPage::SendeCRBtnClick()
{
    if (m_lineState.refuseWhileHeld(m_window))
        return;
    emit lineUsed(m_controls.SendeCRBtn->text(), false);
    m_worker.send(QByteArray(1, '\r'));
}

void TerminalPage::EmpfangBtnClick()
{
    if (!m_empfangAktiv) {
        if (!m_lineState.start(LineState::Activity::Receiving, m_window))
            return;
        m_controls.SpeichernBtn->setEnabled(false);
        m_empfangAktiv = true;
        m_controls.EmpfangBtn->setText(QStringLiteral("Empfang stoppen"));
        emit lineUsed(QStringLiteral("Empfang starten"), true);
        m_receiveLines.emplace_back(displayForm());
        m_receiveJob = m_worker.startReceive();
        // A stopped run's last bytes may still come after the next run began: each run's own job brings them.
        connect(m_receiveJob.get(), &ReceiveJob::bytesReceived, this, &TerminalPage::takeReceived);
        connect(m_receiveJob.get(), &LineJob::result, this, &TerminalPage::endReceived);
        m_lineState.follow(*m_receiveJob);
        emit receiveStarted(*m_receiveJob, displayForm());
        return;
    }
    m_controls.EmpfangBtn->setText(QStringLiteral("Empfang starten"));
    m_empfangAktiv = false;
    m_lineState.stopping();
    std::exchange(m_receiveJob, {})->kill();
}

void TerminalPage::PageControl1Change(bool runShown)
{
    if (m_empfangAktiv && !runShown)
        EmpfangBtnClick();
}

brennwerk::DisplayForm TerminalPage::displayForm() const
{
    if (m_controls.RadioDezimal->isChecked())
        return brennwerk::DisplayForm::Decimal;
    if (m_controls.RadioHex->isChecked())
        return brennwerk::DisplayForm::Hex;
    return brennwerk::DisplayForm::Text;
}

brennwerk::ViewOptions TerminalPage::viewOptions() const
{
    return {m_controls.UmbrechenCheck->isChecked(), m_controls.ZeitstempelCheck->isChecked()};
}

void TerminalPage::takeReceived(const QByteArray &bytes, const brennwerk::Arrivals &arrivals)
{
    const brennwerk::DisplayForm form = displayForm();
    const brennwerk::ViewOptions options = viewOptions();
    brennwerk::ArrivalCursor times(arrivals);
    try {
        for (qsizetype offset = 0; offset < bytes.size(); ++offset) {
            const auto byte = static_cast<std::uint8_t>(bytes[offset]);
            m_empfangsListe.push_back(byte);
            const brennwerk::ViewStep step = m_receiveLines.front().take(byte, form, options);
            if (step.stamp)
                addToMemo2(QString::fromLatin1(brennwerk::timeStamp(times.at(std::size_t(offset)))));
            if (step.piece)
                addToMemo2(shownPiece(*step.piece, byte));
            if (step.lineEnd)
                addToMemo2(lineEnd);
        }
    } catch (const std::exception &error) {
        // The view is full: the run ends here, as a click on the button ends
        // it, and says so once.
        if (m_empfangAktiv) {
            EmpfangBtnClick();
            messages::unhandled(m_window, QString::fromUtf8(error.what()), messages::Wait::No);
        }
        return;
    }
    showPendingSoon();
}

void TerminalPage::endReceived()
{
    try {
        addToMemo2(lineEnd);
    } catch (const std::exception &) {
        // Full: the run's end was said already.
    }
    m_receiveLines.pop_front();
    showPendingText();
    // The values are complete only now: the last of them came with the end.
    if (!m_empfangAktiv)
        m_controls.SpeichernBtn->setEnabled(true);
}

void TerminalPage::addToMemo2(const QString &text)
{
    if (text.size() > memo2Capacity - m_controls.Memo2->document()->characterCount() - m_pendingText.size()) {
        showPendingText();
        throw std::runtime_error("Text überschreitet Memo-Kapazität");
    }
    m_pendingText += text;
}

void TerminalPage::showPendingSoon()
{
    if (m_showTimer.isActive())
        return;
    const qint64 wait = m_sinceShown.isValid() ? leastShowingMs - m_sinceShown.elapsed() : 0;
    if (wait > 0)
        m_showTimer.start(int(wait));
    else
        showPendingText();
}

void TerminalPage::showPendingText()
{
    m_showTimer.stop();
    if (m_pendingText.isEmpty())
        return;
    m_sinceShown.start();
    // The view follows the new text only when it showed the end already,
    // so a user reading further up is not pulled away; unticked, it stays.
    QScrollBar *scroll = m_controls.Memo2->verticalScrollBar();
    const bool followEnd = m_controls.ScrollenCheck->isChecked() && scroll->value() == scroll->maximum();
    QTextCursor end(m_controls.Memo2->document());
    end.movePosition(QTextCursor::End);
    end.insertText(m_pendingText);
    m_pendingText.clear();
    if (followEnd)
        scroll->setValue(scroll->maximum());
}

void TerminalPage::Button1Click()
{
    if (m_lineState.refuseWhileHeld(m_window))
        return;
    m_worker.flush(m_lineState.portNr());
}

void TerminalPage::ClearBtnClick()
{
    m_pendingText.clear();
    m_controls.Memo2->clear();
    m_empfangsListe.clear();
    m_controls.SpeichernBtn->setEnabled(false);
    emit cleared();
}
