#include "lineexchange.h"

#include <QAbstractButton>
#include <QMessageBox>

LineExchange::LineExchange(Holder &line, Kind kind)
    : m_line(line)
    , m_taken(!line)
{
    if (m_taken)
        m_line = kind;
}

LineExchange::~LineExchange()
{
    if (m_taken)
        m_line.reset();
}

void LineExchange::showRefusal(QWidget *parent) const
{
    const QString running = m_line == Kind::Upload ? QStringLiteral("eine Übertragung")
                                                   : QStringLiteral("eine Kalibrierung");
    auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Fehler"),
                                QStringLiteral("Die Schnittstelle ist belegt: Es läuft gerade %1.").arg(running),
                                QMessageBox::Ok, parent);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->show();
}
