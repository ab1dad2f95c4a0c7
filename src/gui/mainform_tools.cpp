#include "mainform.h"

#include "Com.h"
#include "boarddocuments.h"
#include "documentopener.h"
#include "ui_mainform.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// Bits alternating one and zero: the chip times them to find its clock.
constexpr int probeByte = 85;
constexpr int probeInterval = 25;
constexpr int maxProbes = 150;
// How long the chip has to answer a probe before the tick looks.
constexpr double answerTime = 10;

} // namespace

void TForm1::connectToolsHandlers()
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(probeInterval);
    Timer1->setTimerType(Qt::PreciseTimer);

    connectHandler(ui->CalBtn, &QPushButton::clicked, &TForm1::CalBtnClick);
    connectHandler(Timer1, &QTimer::timeout, &TForm1::Timer1Timer);
    connectHandler(ui->Lageplanbtn, &QPushButton::clicked, &TForm1::LageplanbtnClick);
    connectHandler(ui->SchaltskizzeBtn, &QPushButton::clicked, &TForm1::SchaltskizzeBtnClick);
    connectHandler(ui->DatenblattBtn, &QPushButton::clicked, &TForm1::DatenblattBtnClick);
}

void TForm1::CalBtnClick()
{
    // A click during a run restarts it on the line it holds already.
    if (!m_calibrationLine) {
        auto exchange = std::make_unique<LineExchange>(lineHolder, LineExchange::Kind::Calibration);
        if (!exchange->taken()) {
            exchange->showRefusal(this);
            return;
        }
        m_calibrationLine = std::move(exchange);
    }
    // An answer left from an earlier run must not end this one.
    while (!ui->Com->pufferleer())
        ui->Com->leseByte();
    QCoreApplication::processEvents();
    ui->Com->warte(answerTime);
    if (!Timer1->isActive())
        Timer1->start();
    kalZaehler = 1;
}

void TForm1::Timer1Timer()
{
    ui->Com->sendeByte(probeByte);
    ui->Com->warte(answerTime);
    ui->Osccaledit->setNumber(kalZaehler);
    // The answer byte itself means nothing; it stays for the next drain.
    const bool answered = !ui->Com->pufferleer();
    if (answered) {
        endCalibration();
        messages::information(this, QStringLiteral("Kalibrierung beendet"));
    } else {
        ui->ProgressBar2->setValue(kalZaehler);
        QCoreApplication::processEvents();
    }
    ++kalZaehler;
    if (!answered && kalZaehler > maxProbes) {
        endCalibration();
        QCoreApplication::processEvents();
        messages::fehler(this, QStringLiteral("Kein OSCCAL-Wert gefunden"));
    }
}

// Before any message box, so no tick arrives while it is open.
void TForm1::endCalibration()
{
    Timer1->stop();
    m_calibrationLine.reset();
}

void TForm1::LageplanbtnClick()
{
    documentopener::openPicture(this, brennwerk::BoardPicture::Layout);
}

void TForm1::SchaltskizzeBtnClick()
{
    documentopener::openPicture(this, brennwerk::BoardPicture::Circuit);
}

void TForm1::DatenblattBtnClick()
{
    documentopener::openDataSheet(this);
}
