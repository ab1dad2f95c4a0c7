/*
 * Sends the prepared flash table to the chip when the transfer button is clicked. It takes the
 * line, reopens the port at 9600 baud and hands the port, the table and a set of hooks to
 * brennwerk::transfer(). Through the hooks the transfer keeps the window alive, waits for input
 * and moves the progress bar; one of the two pictures then shows the outcome.
 */
#include "mainform.h"

#include "Com.h"
#include "bootloadertransfer.h"
#include "portinputwait.h"
#include "ui_mainform.h"

#include <QCoreApplication>

void TForm1::UebertragenBtnClick()
{
    // Held until the method returns, by whatever way, since messages are processed while the
    // transfer runs.
    const LineExchange exchange(lineHolder, LineExchange::Kind::Upload);
    if (!exchange.taken()) {
        exchange.showRefusal(this);
        return;
    }
    TCom &com = *Com;
    com.schliessen();
    QCoreApplication::processEvents();
    // Closed meanwhile: the port must stay closed.
    if (m_closed)
        return;
    com.oeffnen(portNr);
    com.setBaud(9600);
    com.setReadtimeout(500);

    brennwerk::TransferHooks hooks;
    hooks.processMessages = [this] {
        QCoreApplication::processEvents();
        // Closing the window closed the port; the rest would only run into time-outs.
        if (m_closed)
            throw brennwerk::TransferStopped{};
    };
    hooks.awaitInput = [this](double maxMs) { m_portInput->wait(maxMs); };
    hooks.progressReset = [this](int maximum) {
        ui->ProgressBar1->setValue(0);
        ui->ProgressBar1->setMaximum(maximum);
    };
    hooks.progressStep = [this] { ui->ProgressBar1->setValue(ui->ProgressBar1->value() + 1); };
    hooks.greetingFailed = [this] { messages::fehler(this, QStringLiteral("Keine/Falsche Antwort vom Bootloader!")); };

    const bool success = brennwerk::transfer(com, m_flashTable, hooks).success();
    ui->Image1->setVisible(success);
    ui->Image2->setVisible(!success);
}
