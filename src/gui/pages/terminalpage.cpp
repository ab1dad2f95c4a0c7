// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/pages/terminalpage.h"

#include "core/values/intconv.h"
#include "core/values/sendtext.h"
#include "core/values/terminalformat.h"
#include "gui/common/messages.h"
#include "gui/line/linejob.h"
#include "gui/line/linestate.h"
#include "gui/line/lineworker.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextCursor>
#include <algorithm>
#include <array>
#include <utility>

namespace {

// Far above the four million characters a run of a million bytes shows.
constexpr qsizetype memo2Capacity = 1 << 24;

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

    using messages::connectGuarded;
    connectGuarded(m_controls.SendeTextEdit, &QLineEdit::textChanged, this, &TerminalPage::SendeTextEditChange, window);
    connectGuarded(m_controls.SendeZahlEdit, &QLineEdit::textChanged, this, &TerminalPage::SendeZahlEditChange, window);
    connectGuarded(m_controls.SendeTextBtn, &QPushButton::clicked, this, &TerminalPage::SendeTextBtnClick, window);
    connectGuarded(m_controls.SendeZahlBtn, &QPushButton::clicked, this, &TerminalPage::SendeZahlBtnClick, window);
    connectGuarded(m_controls.SendeCRBtn, &QPushButton::clicked, this, &TerminalPage::SendeCRBtnClick, window);
    connectGuarded(m_controls.EmpfangBtn, &QPushButton::clicked, this, &TerminalPage::EmpfangBtnClick, window);
    connectGuarded(m_controls.Button1, &QPushButton::clicked, this, &TerminalPage::Button1Click, window);
    connectGuarded(m_controls.ClearBtn, &QPushButton::clicked, this, &TerminalPage::ClearBtnClick, window);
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
    if (m_lineState.refuseWhileHeld(m_window))
        return;
    const brennwerk::SendText text = brennwerk::sendText(
        m_controls.SendeTextEdit->text().normalized(QString::NormalizationForm_C).toStdU32String());
    if (!text.refusal.empty()) {
        messages::fehler(m_window, QString::fromStdString(text.refusal));
        return;
    }
    emit lineUsed(m_controls.SendeTextBtn->text(), false);
    m_worker.send(QByteArray::fromStdString(text.bytes));
}

void TerminalPage::SendeZahlBtnClick()
{
    if (m_lineState.refuseWhileHeld(m_window))
        return;
    try {
        const int value = brennwerk::strToInt(m_controls.SendeZahlEdit->text().toStdString());
        if (value < 0 || value > 255) {
            messages::fehler(m_window, QStringLiteral("Zahl außerhalb des zulässigen Bereichs!"));
            return;
        }
        emit lineUsed(m_controls.SendeZahlBtn->text(), false);
        m_worker.send(QByteArray(1, static_cast<char>(value)));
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

void TerminalPage::takeReceived(const QByteArray &bytes)
{
    const brennwerk::DisplayForm form = displayForm();
    try {
        for (const char received : bytes) {
            const auto byte = static_cast<std::uint8_t>(received);
            m_empfangsListe.push_back(byte);
            brennwerk::ReceiveLine &line = m_receiveLines.front();
            addToMemo2(shownPiece(line.take(form), byte));
            if (line.full()) {
                addToMemo2(lineEnd);
                line.endLine();
            }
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
    showPendingText();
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

void TerminalPage::showPendingText()
{
    if (m_pendingText.isEmpty())
        return;
    // The view follows the new text only when it showed the end already,
    // so a user reading further up is not pulled away.
    QScrollBar *scroll = m_controls.Memo2->verticalScrollBar();
    const bool followEnd = scroll->value() == scroll->maximum();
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
    m_controls.Memo2->clear();
    m_empfangsListe.clear();
    m_controls.SpeichernBtn->setEnabled(false);
    emit cleared();
}
