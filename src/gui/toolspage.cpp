#include "toolspage.h"

#include "com.h"
#include "boarddocuments.h"
#include "documentopener.h"
#include "messages.h"
#include "processmessages.h"
#include "ui_mainform.h"
#include "windowline.h"

#include <QTimer>

namespace {

// Bits alternating one and zero: the chip times them to find its clock.
constexpr int probeByte = 85;
constexpr int probeInterval = 25;
constexpr int maxProbes = 150;
// How long the chip has to answer a probe before the tick looks.
constexpr double answerTime = 10;

} // namespace

ToolsPage::ToolsPage(Ui::TForm1 *ui, TCom &com, WindowLine &line, QWidget *window)
    : QObject(window)
    , m_ui(ui)
    , m_com(com)
    , m_line(line)
    , m_window(window)
    , m_Timer1(new QTimer(this))
{
    m_Timer1->setObjectName(QStringLiteral("Timer1"));
    m_Timer1->setInterval(probeInterval);
    m_Timer1->setTimerType(Qt::PreciseTimer);
}

ToolsPage::~ToolsPage() = default;

void ToolsPage::CalBtnClick()
{
    // A click during a run restarts it on the line it holds already.
    if (!m_calibrationLine) {
        auto exchange = std::make_unique<LineExchange>(m_line.holder(), LineExchange::Kind::Calibration);
        if (!exchange->taken()) {
            exchange->showRefusal(m_window);
            return;
        }
        m_calibrationLine = std::move(exchange);
    }
    // An answer left from an earlier run must not end this one.
    while (!m_com.pufferleer())
        m_com.leseByte();
    processMessages();
    m_com.warte(answerTime);
    if (!m_Timer1->isActive())
        m_Timer1->start();
    m_kalZaehler = 1;
}

void ToolsPage::Timer1Timer()
{
    m_com.sendeByte(probeByte);
    m_com.warte(answerTime);
    m_ui->Osccaledit->setNumber(m_kalZaehler);
    // The answer byte itself means nothing; it stays for the next drain.
    const bool answered = !m_com.pufferleer();
    if (answered) {
        endCalibration();
        messages::information(m_window, QStringLiteral("Kalibrierung beendet"));
    } else {
        m_ui->ProgressBar2->setValue(m_kalZaehler);
        processMessages();
    }
    ++m_kalZaehler;
    if (!answered && m_kalZaehler > maxProbes) {
        endCalibration();
        processMessages();
        messages::fehler(m_window, QStringLiteral("Kein OSCCAL-Wert gefunden"));
    }
}

// Before any message box, so no tick arrives while it is open.
void ToolsPage::endCalibration()
{
    m_Timer1->stop();
    m_calibrationLine.reset();
}

void ToolsPage::LageplanbtnClick()
{
    documentopener::openPicture(m_window, brennwerk::BoardPicture::Layout);
}

void ToolsPage::SchaltskizzeBtnClick()
{
    documentopener::openPicture(m_window, brennwerk::BoardPicture::Circuit);
}

void ToolsPage::DatenblattBtnClick()
{
    documentopener::openDataSheet(m_window);
}
