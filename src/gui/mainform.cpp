#include "mainform.h"

#include "Com.h"
#include "flashtablemodel.h"
#include "instancemanager.h"
#include "programfiles.h"
#include "ui_mainform.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QScreen>
#include <QTimer>

namespace {

void useFont(QWidget *widget, QStringList families, int pixelSize, bool bold = false)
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

const QStringList sansSerif{"MS Sans Serif", "Liberation Sans", "DejaVu Sans"};
const QStringList monospace{"Courier New", "Liberation Mono", "DejaVu Sans Mono"};

} // namespace

TForm1::TForm1(QStringList parameters, QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TForm1>())
    , m_parameters(std::move(parameters))
{
    ui->setupUi(this);
    setFixedSize(740, 395);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    if (const QScreen *desktop = screen())
        move(desktop->availableGeometry().center() - rect().center());
    useFont(this, sansSerif, 11);
    useFont(ui->ComboBox1, sansSerif, 16, true);
    for (QWidget *view : {static_cast<QWidget *>(ui->Memo1), static_cast<QWidget *>(ui->Memo2),
                          static_cast<QWidget *>(ui->SendeTextEdit), static_cast<QWidget *>(ui->SendeZahlEdit)})
        useFont(view, monospace, 13);
    paintBackground(ui->Toolpanel, QColor(192, 192, 192));
    // The colour of inactive title bars' gradients.
    paintBackground(ui->Label1, QColor(0xd7, 0xe4, 0xf2));
    ui->ComboBox1->setCurrentIndex(-1);
    ui->ComboBox1->setEditText(QStringLiteral("COM1"));

    brennwerk::ComLine::setPortDevices([](int port) { return programfiles::portDevice(port).toStdString(); });

    m_flashTableModel = new FlashTableModel(m_flashTable, this);
    ui->StringGrid1->setModel(m_flashTableModel);

    connectUploadHandlers();
    connectTerminalHandlers();
    connectToolsHandlers();
    connectHandler(ui->ClearBtn, &QPushButton::clicked, &TForm1::ClearBtnClick);
    connectHandler(ui->ComboBox1, &QComboBox::currentTextChanged, &TForm1::ComboBox1Change);

    FormCreate();
}

TForm1::~TForm1()
{
    InstanceManager::OnSecondInstance = nullptr;
}

void TForm1::FormCreate()
{
    titel = QStringLiteral("Brennwerk");
    setWindowTitle(titel);
    InstanceManager::OnSecondInstance = [this] { messages::guarded(this, [this] { ToFront(); }); };
    empfangsListe.clear();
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
    empfangAktiv = false;
    init();
    readIni();
    showPortNr();
    ui->Com->oeffnen(portNr);
    ui->Com->setBaud(9600);
    ui->Com->setA2(0);
    ui->Com->setA1(0);
    ui->Com->setA0(0);
    if (m_parameters.size() == 1)
        ladeHexDatei(m_parameters.constFirst());
    ClearBtnClick();
}

void TForm1::ToFront()
{
    showMinimized();
    showNormal();
    raise();
    activateWindow();
    if (!InstanceManager::ReceivedParam.empty())
        ladeHexDatei(QString::fromStdString(InstanceManager::ReceivedParam));
}

// Selects portNr in the selector without running its handler.
void TForm1::showPortNr()
{
    ui->ComboBox1->blockSignals(true);
    ui->ComboBox1->setCurrentIndex(portNr >= 1 && portNr <= 12 ? portNr - 1 : -1);
    ui->ComboBox1->blockSignals(false);
}

void TForm1::ComboBox1Change()
{
    if (LineExchange::refuseWhileHeld(lineHolder, this)) {
        showPortNr();
        return;
    }
    ui->Com->schliessen();
    // Typed text selects the item it names; anything else selects none.
    const int n = ui->ComboBox1->findText(ui->ComboBox1->currentText(), Qt::MatchFixedString) + 1;
    ui->Com->setComNr(n);
    portNr = n;
    ui->Com->oeffnen(n);
    ui->Com->setA0(0);
    ui->Com->setA1(0);
    ui->Com->setA2(0);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TForm1::FormClose()
{
    m_closed = true;
    empfangAktiv = false;
    writeIni();
    ui->Com->schliessen();
}

void TForm1::readIni()
{
    portNr = programfiles::readPortNr();
}

void TForm1::writeIni()
{
    programfiles::writePortNr(this, portNr);
}

void TForm1::ClearBtnClick()
{
    ui->Memo2->clear();
    clear_Tabelle();
    empfangsListe.clear();
    ui->SpeichernBtn->setEnabled(false);
}

void TForm1::clear_Tabelle()
{
    brennwerk::clear_Tabelle(StringGrid2, [] { QCoreApplication::processEvents(); });
}
