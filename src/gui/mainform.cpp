// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/mainform.h"

#include "core/system/version.h"
#include "gui/board/simulatedport.h"
#include "gui/common/messages.h"
#include "gui/common/programfiles.h"
#include "gui/common/systemnames.h"
#include "gui/line/linestate.h"
#include "gui/line/lineworker.h"
#include "gui/pages/plotpage.h"
#include "gui/pages/receiveddataexport.h"
#include "gui/pages/terminalpage.h"
#include "gui/pages/toolspage.h"
#include "gui/pages/uploadpage.h"
#include "gui/widgets/com.h"
#include "gui/widgets/handbookwindow.h"
#include "gui/widgets/stepline.h"
#include "instance/instancemanager.h"
#include "ui_mainform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

namespace {

void useFont(QWidget *widget, const QStringList &families, int pixelSize, bool bold = false)
{
    QFont font = widget->font();
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    widget->setFont(font);
}

void paintBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

const std::string windowKey = "fenster";
const std::string handbookKey = "handbuch";

const QStringList sansSerif{"MS Sans Serif", "Liberation Sans", "DejaVu Sans"};
const QStringList monospace{"Courier New", "Liberation Mono", "DejaVu Sans Mono"};

} // namespace

TForm1::TForm1(brennwerk::PortTable &ports, QStringList parameters, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TForm1>())
    , m_lineState(new LineState(this))
    , m_simulatedPort(std::make_unique<SimulatedPort>(ports, this))
    , m_worker(new LineWorker(ports, this))
    , m_com(new TCom(this))
    , m_parameters(std::move(parameters))
{
    m_ui->setupUi(this);
    m_com->setObjectName(QStringLiteral("Com"));
    m_com->resize(81, 27);
    m_com->setAccessibleName(QStringLiteral("Zustand der Schnittstelle"));
    setTabOrder(m_ui->ComboBox1, m_com);
    // Above the page control, whose tab bar runs beneath them: the reason the
    // panel is red shows over its whole face.
    m_ui->ComboBox1->raise();
    m_com->raise();
    new StepLine({m_ui->OpenhexBtn, m_ui->UebernehmenBtn, m_ui->UebertragenBtn},
                 {m_ui->Shape1, m_ui->Shape2, m_ui->Shape3, m_ui->Shape4}, this);
    useFont(this, sansSerif, 11);
    useFont(m_ui->ComboBox1, sansSerif, 16, true);
    for (QWidget *view : {static_cast<QWidget *>(m_ui->Memo1), static_cast<QWidget *>(m_ui->Memo2),
                          static_cast<QWidget *>(m_ui->SendeTextEdit), static_cast<QWidget *>(m_ui->SendeZahlEdit)})
        useFont(view, monospace, 13);
    paintBackground(m_ui->Toolpanel, QColor(192, 192, 192));
    // The colour of inactive title bars' gradients.
    paintBackground(m_ui->Label1, QColor(0xd7, 0xe4, 0xf2));
    m_ui->Label2->setText(QStringLiteral("Brennwerk ") + QLatin1String(brennwerk::version));
    m_ui->ComboBox1->setPorts(ports);
    m_ui->ComboBox1->offerSimulatedBoard(m_simulatedPort->port());
    m_ui->ComboBox1->setCurrentIndex(-1);
    m_ui->ComboBox1->setEditText(QStringLiteral("COM1"));

    const Ui::TForm1 &ui = *m_ui;
    m_upload = std::make_unique<UploadPage>(UploadControls{ui.OpenhexBtn, ui.Memo1, ui.UebernehmenBtn, ui.StringGrid1,
                                                           ui.UebertragenBtn, ui.ProgressBar1, ui.Image1, ui.Image2},
                                            *m_worker, *m_lineState, this);
    m_terminal = std::make_unique<TerminalPage>(
        TerminalControls{ui.SendeTextEdit, ui.SendeTextBtn, ui.SendeZahlEdit, ui.SendeZahlBtn, ui.RadioDezimal,
                         ui.RadioHex, ui.EmpfangBtn, ui.Button1, ui.SendeCRBtn, ui.Memo2, ui.SpeichernBtn, ui.ClearBtn,
                         ui.ZeilenendeBox, ui.UmbrechenCheck, ui.ZeitstempelCheck, ui.ScrollenCheck, ui.BaudrateBox},
        *m_worker, *m_lineState, this);
    m_tools = std::make_unique<ToolsPage>(
        ToolsControls{ui.CalBtn, ui.ProgressBar2, ui.Osccaledit, ui.Lageplanbtn, ui.SchaltskizzeBtn, ui.DatenblattBtn},
        *m_worker, *m_lineState, this);
    m_plot = std::make_unique<PlotPage>(PlotControls{ui.VerlaufView, ui.VerlaufBar, ui.AnzahlBox, ui.FolgenCheck,
                                                     ui.SkalaCheck, ui.BildSpeichernBtn, ui.AchseBox,
                                                     ui.WerteSpeichernBtn, ui.AnhaltenBtn, ui.SkalaVonLabel,
                                                     ui.SkalaVonBox, ui.SkalaBisLabel, ui.SkalaBisBox},
                                        this);
    m_export = std::make_unique<ReceivedDataExport>(ui.SpeichernBtn, *m_terminal, *m_lineState, this);
    // The plot follows each receive run the terminal starts; "Löschen" empties the plot and the export's table.
    connect(m_terminal.get(), &TerminalPage::receiveStarted, m_plot.get(), &PlotPage::follow);
    connect(m_terminal.get(), &TerminalPage::cleared, m_plot.get(), &PlotPage::clear);
    connect(m_terminal.get(), &TerminalPage::cleared, m_export.get(), &ReceivedDataExport::clear_Tabelle);
    messages::connectGuarded(ui.PageControl1, &QTabWidget::currentChanged, this, &TForm1::PageControl1Change, this);
    connect(m_upload.get(), &UploadPage::hexFileLoaded, this, [this](const QString &fileName) {
        setWindowTitle(m_titel + QStringLiteral(" [") + fileName + QStringLiteral("]"));
    });
    connect(m_worker, &LineWorker::portChanged, m_com, &TCom::showPort);
    connect(m_worker, &LineWorker::portChanged, this, [this](const LinePort &port) {
        if (port.state == brennwerk::ComLine::State::Open)
            showNote({});
    });
    connect(m_terminal.get(), &TerminalPage::lineUsed, this, &TForm1::noteUnopenedPort);
    connect(m_worker, &LineWorker::failed, this,
            [this](const QString &reason) { messages::unhandled(this, reason, messages::Wait::No); });
    messages::connectGuarded(m_ui->ComboBox1, &QComboBox::currentTextChanged, this, &TForm1::ComboBox1Change, this);
    // Choosing the port again opens it when it is not open: its device may be back.
    connect(m_ui->ComboBox1, &PortSelector::chosenAgain, this, [this] {
        if (m_com->state() != brennwerk::ComLine::State::Open)
            messages::guarded(this, [this] { ComboBox1Change(); });
        else
            m_simulatedPort->choose(m_lineState->portNr());
    });
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, &TForm1::showHandbook);

    m_remembered.add("zeilenende", ui.ZeilenendeBox);
    m_remembered.add("umbrechen", ui.UmbrechenCheck);
    m_remembered.add("zeitstempel", ui.ZeitstempelCheck);
    m_remembered.add("scrollen", ui.ScrollenCheck);
    // The rate itself; one the box does not offer leaves it at 9600 Bd.
    m_remembered.add(
        "baudrate", [box = ui.BaudrateBox] { return box->currentText(); },
        [box = ui.BaudrateBox](const QString &value) {
            if (const int index = box->findText(value); index >= 0)
                box->setCurrentIndex(index);
        });
    m_remembered.add(
        "skalatext", [this] { return QString::number(int(m_plot->textScaleFitted())); },
        [this](const QString &value) {
            if (value == QLatin1String("0") || value == QLatin1String("1"))
                m_plot->setTextScaleFitted(value == QLatin1String("1"));
        });
    m_remembered.add("skalavon", ui.SkalaVonBox);
    m_remembered.add("skalabis", ui.SkalaBisBox);
    m_remembered.restore();
    // Where the window was when it closed, or else in the middle of the screen;
    // Qt brings a window whose screen is gone back onto one that is there.
    if (!restoreGeometry(QByteArray::fromBase64(programfiles::readSetting(windowKey).toLatin1()))) {
        resize(minimumSize());
        if (const QScreen *desktop = screen())
            move(desktop->availableGeometry().center() - rect().center());
    }

    FormCreate();
}

TForm1::~TForm1()
{
    InstanceManager::OnSecondInstance = nullptr;
    m_worker->finish();
}

void TForm1::PageControl1Change()
{
    // The page "Verlauf" shows the run as well: it goes on there.
    const QWidget *page = m_ui->PageControl1->currentWidget();
    m_terminal->PageControl1Change(page == m_ui->TabSheet2 || page == m_ui->TabSheet4);
}

int TForm1::portNr() const
{
    return m_lineState->portNr();
}

void TForm1::FormCreate()
{
    m_titel = QStringLiteral("Brennwerk");
    setWindowTitle(m_titel);
    InstanceManager::OnSecondInstance = [this] { messages::guarded(this, [this] { ToFront(); }); };
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window becomes the active one right after it is first shown;
    // switching applications later does not start it again.
    if (!m_activated) {
        m_activated = true;
        QTimer::singleShot(0, this, [this] { messages::guarded(this, [this] { FormActivate(); }); });
    }
}

void TForm1::FormActivate()
{
    m_upload->init();
    readIni();
    showPortNr();
    m_simulatedPort->choose(m_lineState->portNr());
    m_worker->openPort(m_lineState->portNr());
    if (m_parameters.size() == 1)
        ladeHexDatei(m_parameters.constFirst());
    m_terminal->ClearBtnClick();
}

void TForm1::ladeHexDatei(const QString &path)
{
    m_upload->ladeHexDatei(path);
}

void TForm1::ToFront()
{
    const bool maximized = isMaximized();
    showMinimized();
    if (maximized)
        showMaximized();
    else
        showNormal();
    raise();
    activateWindow();
    if (!InstanceManager::ReceivedParam.empty()) {
        m_handedOver << systemnames::fromSystem(InstanceManager::ReceivedParam);
        loadHandedOver();
    }
}

// A file handed over while a box is open waits until it closes, so that
// nothing changes under a box that may be about what is shown.
void TForm1::loadHandedOver()
{
    while (!m_handedOver.isEmpty() && !QApplication::activeModalWidget())
        messages::guarded(this, [this] { ladeHexDatei(m_handedOver.takeFirst()); });
}

bool TForm1::event(QEvent *event)
{
    // Once the last box that blocked the window is closed.
    if (event->type() == QEvent::WindowUnblocked && !m_handedOver.isEmpty())
        QMetaObject::invokeMethod(this, &TForm1::loadHandedOver, Qt::QueuedConnection);
    return QWidget::event(event);
}

// Selects portNr in the selector without running its handler.
void TForm1::showPortNr()
{
    m_ui->ComboBox1->blockSignals(true);
    const int portNr = m_lineState->portNr();
    m_ui->ComboBox1->setCurrentIndex(portNr >= 1 && portNr <= m_ui->ComboBox1->count() ? portNr - 1 : -1);
    m_ui->ComboBox1->blockSignals(false);
    placePortSelector();
}

void TForm1::ComboBox1Change()
{
    if (m_lineState->refuseWhileHeld(this)) {
        showPortNr();
        return;
    }
    m_keepPortSetting = false;
    // Typed text selects the item it names; anything else selects none.
    const int n = m_ui->ComboBox1->findText(m_ui->ComboBox1->currentText(), Qt::MatchFixedString) + 1;
    m_lineState->setPortNr(n);
    m_simulatedPort->choose(n);
    m_worker->openPort(n);
    placePortSelector();
}

void TForm1::showHandbook()
{
    // A window of its own, not one above this: it may lie beside or behind it.
    if (!m_handbook) {
        m_handbook = std::make_unique<HandbookWindow>();
        m_handbook->restoreGeometry(QByteArray::fromBase64(programfiles::readSetting(handbookKey).toLatin1()));
    }
    // The section of the page shown.
    m_handbook->showSection(
        QStringLiteral("Die Seite „%1“").arg(m_ui->PageControl1->tabText(m_ui->PageControl1->currentIndex())));
    m_handbook->show();
    m_handbook->raise();
    m_handbook->activateWindow();
}

// The port's selector and panel stand in the top right corner, level with
// the tabs, wherever the window's edge is.
void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_com->move(width() - 83, 19);
    placePortSelector();
}

// Left of the panel, as wide as the port's name needs ("Simulierte Platine"
// does not fit the 97 pixels of a COM port's).
void TForm1::placePortSelector()
{
    const int width = m_ui->ComboBox1->fittingWidth(97);
    m_ui->ComboBox1->setGeometry(m_com->x() - 4 - width, 20, width, m_ui->ComboBox1->height());
}

void TForm1::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}

// What runs on the line ends, the port is closed and the line's thread has
// ended before the settings are written: nothing it reported opens a box
// over the closed window.
void TForm1::FormClose()
{
    // A hand-off that comes now, while a box's loop still runs, must not
    // bring the closed window back.
    InstanceManager::OnSecondInstance = nullptr;
    m_handedOver.clear();
    m_lineState->close();
    m_worker->finish();
    m_simulatedPort->close();
    writeIni();
}

void TForm1::readIni()
{
    const programfiles::PortSetting setting = programfiles::readPortSetting();
    m_lineState->setPortNr(setting.portNr);
    m_keepPortSetting = !setting.unreadable.isEmpty();
    if (m_keepPortSetting)
        showNote(QStringLiteral("In brennwerk.ini ist „com=%1“ keine Schnittstelle: COM1 gewählt; der Eintrag bleibt "
                                "bis zur Wahl oben rechts.")
                     .arg(setting.unreadable));
}

void TForm1::writeIni()
{
    programfiles::Settings settings = m_remembered.settings();
    settings.emplace_back(windowKey, QString::fromLatin1(saveGeometry().toBase64()));
    if (m_handbook)
        settings.emplace_back(handbookKey, QString::fromLatin1(m_handbook->saveGeometry().toBase64()));
    // An unreadable port value stays as the user wrote it.
    programfiles::writePortNr(this, m_keepPortSetting ? std::nullopt : std::optional<int>(m_lineState->portNr()),
                              settings);
}

void TForm1::showNote(const QString &note)
{
    // One line in the strip below the pages; the whole of it over the line and for screen readers.
    QLabel *line = m_ui->StatusNote;
    line->setText(line->fontMetrics().elidedText(note, Qt::ElideRight, line->width()));
    line->setToolTip(note);
    line->setAccessibleDescription(note);
}

void TForm1::noteUnopenedPort(const QString &control, bool receiving)
{
    if (m_com->state() == brennwerk::ComLine::State::Open)
        return;
    const int port = portNr();
    QString why = port >= 1 && port <= m_ui->ComboBox1->count()
        ? QStringLiteral("%1 ist nicht offen").arg(m_ui->ComboBox1->itemText(port - 1))
        : QStringLiteral("keine Schnittstelle gewählt");
    if (m_com->state() == brennwerk::ComLine::State::OpenFailed && !m_com->reason().isEmpty())
        why += QStringLiteral(" (%1)").arg(m_com->reason());
    const QString what = receiving ? QStringLiteral("es kommt nichts an") : QStringLiteral("nichts gesendet");
    showNote(QStringLiteral("%1: %2, %3. Schnittstelle oben rechts wählen.")
                 .arg(QString(control).remove(QLatin1Char('&')), what, why));
}
