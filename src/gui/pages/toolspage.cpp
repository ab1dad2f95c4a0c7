// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/pages/toolspage.h"

#include "core/system/boarddocuments.h"
#include "gui/common/messages.h"
#include "gui/line/linejob.h"
#include "gui/line/linestate.h"
#include "gui/line/lineworker.h"
#include "gui/platform/documentopener.h"
#include "gui/widgets/intedit.h"

#include <QProgressBar>
#include <QPushButton>

namespace {

// The Taktfinder sends the calibration value it found as its answer; the
// field "OSCCAL:" keeps the number of probes sent.
QString foundText(int answer)
{
    // Both forms of the answer are filled in by one arg() call, the hex one padded to two digits:
    // 10 gives "10 (0x0A)", 200 gives "200 (0xC8)".
    return QStringLiteral("Kalibrierung beendet\n\nDie Platine hat mit %1 (0x%2) geantwortet. Der Taktfinder sendet "
                          "damit den Kalibrierwert, den er gefunden hat; er steht auch auf Port B und im EEPROM unter "
                          "Adresse 127. Im Feld „OSCCAL:“ steht, wie viele Prüfbytes bis zur Antwort gesendet wurden.")
        .arg(QString::number(answer), QString::number(answer, 16).toUpper().rightJustified(2, QLatin1Char('0')));
}

// The Taktfinder answers once after the board is switched on.
const QString notFoundHint = QStringLiteral(
    "\n\nDie Platine hat auf keins der 150 Prüfbytes geantwortet. Der Taktfinder antwortet nur einmal nach dem "
    "Einschalten: die Platine aus- und wieder einschalten, während Taktfinder.hex auf dem Chip ist, dann noch einmal "
    "„Kalibrierung starten“. Hilft das nicht: Ist oben rechts die Schnittstelle gewählt, an der die Platine hängt, und "
    "steckt das Kabel?");

} // namespace

// The page is a child of window and is deleted with it. The struct of control pointers is copied,
// while worker and lineState are kept as references and must outlive the page.
ToolsPage::ToolsPage(const ToolsControls &controls, LineWorker &worker, LineState &lineState, QWidget *window)
    : QObject(window)
    , m_controls(controls)
    , m_worker(worker)
    , m_lineState(lineState)
    , m_window(window)
{
    messages::connectGuarded(m_controls.CalBtn, &QPushButton::clicked, this, &ToolsPage::CalBtnClick, window);
    messages::connectGuarded(m_controls.Lageplanbtn, &QPushButton::clicked, this, &ToolsPage::LageplanbtnClick, window);
    messages::connectGuarded(m_controls.SchaltskizzeBtn, &QPushButton::clicked, this, &ToolsPage::SchaltskizzeBtnClick,
                             window);
    messages::connectGuarded(m_controls.DatenblattBtn, &QPushButton::clicked, this, &ToolsPage::DatenblattBtnClick,
                             window);
}

void ToolsPage::CalBtnClick()
{
    // A click during a run starts it again.
    if (!m_lineState.start(LineState::Activity::Calibrating, m_window))
        return;
    // Cut off from this page before kill(), so that a result the old run emits while it ends does
    // not reach showEnd, which resets whatever job m_calibration holds, by then perhaps the new
    // one.
    if (m_calibration) {
        disconnect(m_calibration.get(), nullptr, this, nullptr);
        m_calibration->kill();
    }
    // Probe 1 is the next to go out, and -1 stands for no answer yet, a value no byte can have.
    m_kalZaehler = 1;
    m_answer = -1;
    m_calibration = m_worker.startCalibration();
    CalibrationJob *job = m_calibration.get();
    connect(job, &CalibrationJob::probe, this, &ToolsPage::showProbe);
    // Only stored here; showEnd reads it when the result reports no error, so the answer has to
    // arrive before the result.
    connect(job, &CalibrationJob::answered, this, [this](int byte) { m_answer = byte; });
    // The bar shows the last probe that found no answer.
    connect(job, &LineJob::progressChanged, m_controls.ProgressBar2, &QProgressBar::setValue);
    connect(job, &LineJob::result, this, &ToolsPage::showEnd);
    m_lineState.follow(*job);
}

void ToolsPage::showProbe(int number)
{
    // The field shows the probe just sent and the counter the one after it: for probe 7 the field
    // reads 7 and kalZaehler() returns 8.
    m_controls.Osccaledit->setNumber(number);
    m_kalZaehler = number + 1;
}

void ToolsPage::showEnd(const LineJob *job)
{
    // Taken before the reset, which destroys the job.
    const int error = job->error();
    // A copy, not a reference, because the text is still needed for the box after the job is gone.
    const QString text = job->errorText(); // NOLINT(performance-unnecessary-copy-initialization)
    // Reset before any box opens, so that a later click on CalBtn finds no finished job to
    // disconnect and kill.
    m_calibration.reset();
    switch (error) {
    case LineJob::NoError:
        messages::information(m_window, foundText(m_answer), messages::Wait::No);
        return;
    case CalibrationJob::NotFoundError:
        messages::fehler(m_window, text + notFoundHint, messages::Wait::No);
        return;
    default:
        // Killed, or ended by an error the worker reports itself.
        return;
    }
}

void ToolsPage::LageplanbtnClick()
{
    // No result to check here: openPicture shows its own failures in a box over the window.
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
