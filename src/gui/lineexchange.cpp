/*
 * Guards the serial line through one shared holder: the constructor writes its kind there if the
 * holder is empty, and the destructor empties it again. Only the object that found it empty does
 * so, which lets a nested receive run end without freeing the line under the outer one. Both
 * refusal functions read the running kind from the holder and share one box.
 */
#include "lineexchange.h"

#include <QAbstractButton>
#include <QMessageBox>

LineExchange::LineExchange(Holder &line, Kind kind)
    : m_line(line)
    , m_owner(!line)
    // A receive run started while an earlier one is still ending runs inside
    // it on the same line; the outer run frees it.
    , m_taken(m_owner || (*line == Kind::Receive && kind == Kind::Receive))
{
    if (m_owner)
        m_line = kind;
}

LineExchange::~LineExchange()
{
    if (m_owner)
        m_line.reset();
}

namespace {

void showRefusalFor(LineExchange::Kind running, QWidget *parent)
{
    QString name;
    switch (running) {
    case LineExchange::Kind::Upload: name = QStringLiteral("eine Übertragung"); break;
    case LineExchange::Kind::Calibration: name = QStringLiteral("eine Kalibrierung"); break;
    case LineExchange::Kind::Receive: name = QStringLiteral("ein Empfang"); break;
    }
    // On the heap because show() returns at once; the box deletes itself when closed.
    auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Fehler"),
                                QStringLiteral("Die Schnittstelle ist belegt: Es läuft gerade %1.").arg(name),
                                QMessageBox::Ok, parent);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->show();
}

} // namespace

void LineExchange::showRefusal(QWidget *parent) const
{
    // The holder may have been emptied since the refusal, leaving no exchange to name.
    if (m_line)
        showRefusalFor(*m_line, parent);
}

bool LineExchange::refuseWhileHeld(const Holder &line, QWidget *parent)
{
    if (!line || *line == LineExchange::Kind::Receive)
        return false;
    showRefusalFor(*line, parent);
    return true;
}
