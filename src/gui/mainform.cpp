#include "mainform.h"

#include "com.h"
#include "instancemanager.h"
#include "messages.h"
#include "portinputwait.h"
#include "programfiles.h"
#include "terminalpage.h"
#include "toolspage.h"
#include "ui_mainform.h"
#include "uploadpage.h"

#include <QCloseEvent>
#include <QFileInfo>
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

TForm1::TForm1(brennwerk::PortTable &ports, QStringList parameters, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TForm1>())
    , m_com(new TCom(ports, this))
    , m_portInput(new PortInputWait(*m_com, this))
    , m_parameters(std::move(parameters))
{
    m_ui->setupUi(this);
    m_com->setObjectName(QStringLiteral("Com"));
    m_com->setGeometry(657, 19, 81, 27);
    m_com->setAccessibleName(QStringLiteral("Zustand der Schnittstelle"));
    setTabOrder(m_ui->ComboBox1, m_com);
    setFixedSize(740, 395);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    if (const QScreen *desktop = screen())
        move(desktop->availableGeometry().center() - rect().center());
    useFont(this, sansSerif, 11);
    useFont(m_ui->ComboBox1, sansSerif, 16, true);
    for (QWidget *view : {static_cast<QWidget *>(m_ui->Memo1), static_cast<QWidget *>(m_ui->Memo2),
                          static_cast<QWidget *>(m_ui->SendeTextEdit), static_cast<QWidget *>(m_ui->SendeZahlEdit)})
        useFont(view, monospace, 13);
    paintBackground(m_ui->Toolpanel, QColor(192, 192, 192));
    // The colour of inactive title bars' gradients.
    paintBackground(m_ui->Label1, QColor(0xd7, 0xe4, 0xf2));
    m_ui->ComboBox1->setPorts(ports);
    m_ui->ComboBox1->setCurrentIndex(-1);
    m_ui->ComboBox1->setEditText(QStringLiteral("COM1"));

    m_upload = std::make_unique<UploadPage>(m_ui.get(), *m_com, *m_portInput, m_line, this);
    m_terminal = std::make_unique<TerminalPage>(m_ui.get(), *m_com, *m_portInput, m_line, this);
    m_tools = std::make_unique<ToolsPage>(m_ui.get(), *m_com, m_line, this);
    connect(m_upload.get(), &UploadPage::hexFileLoaded, this, [this](const QString &fileName) {
        setWindowTitle(m_titel + QStringLiteral(" [") + fileName + QStringLiteral("]"));
    });
    connectHandlers();

    FormCreate();
}

TForm1::~TForm1()
{
    InstanceManager::OnSecondInstance = nullptr;
}

template <typename Sender, typename Signal>
void TForm1::connectHandler(Sender *sender, Signal signal, void (TForm1::*handler)())
{
    connect(sender, signal, this, [this, handler] { messages::guarded(this, [this, handler] { (this->*handler)(); }); });
}

void TForm1::connectHandlers()
{
    connectHandler(m_ui->ComboBox1, &QComboBox::currentTextChanged, &TForm1::ComboBox1Change);
    // Choosing the port again opens it when it is not open: its device may be back.
    connect(m_ui->ComboBox1, &PortSelector::chosenAgain, this, [this] {
        if (m_com->state() != TCom::State::Open)
            messages::guarded(this, [this] { ComboBox1Change(); });
    });
    connectHandler(m_ui->PageControl1, &QTabWidget::currentChanged, &TForm1::PageControl1Change);
    connectHandler(m_ui->OpenhexBtn, &QPushButton::clicked, &TForm1::OpenhexBtnClick);
    connectHandler(m_ui->UebernehmenBtn, &QPushButton::clicked, &TForm1::UebernehmenBtnClick);
    connectHandler(m_ui->UebertragenBtn, &QPushButton::clicked, &TForm1::UebertragenBtnClick);
    connectHandler(m_ui->SendeTextEdit, &QLineEdit::textChanged, &TForm1::SendeTextEditChange);
    connectHandler(m_ui->SendeZahlEdit, &QLineEdit::textChanged, &TForm1::SendeZahlEditChange);
    connectHandler(m_ui->SendeTextBtn, &QPushButton::clicked, &TForm1::SendeTextBtnClick);
    connectHandler(m_ui->SendeZahlBtn, &QPushButton::clicked, &TForm1::SendeZahlBtnClick);
    connectHandler(m_ui->SendeCRBtn, &QPushButton::clicked, &TForm1::SendeCRBtnClick);
    connectHandler(m_ui->EmpfangBtn, &QPushButton::clicked, &TForm1::EmpfangBtnClick);
    connectHandler(m_ui->Button1, &QPushButton::clicked, &TForm1::Button1Click);
    connectHandler(m_ui->ClearBtn, &QPushButton::clicked, &TForm1::ClearBtnClick);
    connectHandler(m_ui->SpeichernBtn, &QPushButton::clicked, &TForm1::SpeichernBtnClick);
    connectHandler(m_ui->CalBtn, &QPushButton::clicked, &TForm1::CalBtnClick);
    connectHandler(m_tools->Timer1(), &QTimer::timeout, &TForm1::Timer1Timer);
    connectHandler(m_ui->Lageplanbtn, &QPushButton::clicked, &TForm1::LageplanbtnClick);
    connectHandler(m_ui->SchaltskizzeBtn, &QPushButton::clicked, &TForm1::SchaltskizzeBtnClick);
    connectHandler(m_ui->DatenblattBtn, &QPushButton::clicked, &TForm1::DatenblattBtnClick);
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
    m_terminal->endReceiveRun();
    m_upload->init();
    readIni();
    showPortNr();
    m_com->openForBoard(m_line.portNr());
    if (m_parameters.size() == 1)
        ladeHexDatei(m_parameters.constFirst());
    ClearBtnClick();
}

void TForm1::ladeHexDatei(const QString &path)
{
    m_upload->ladeHexDatei(path);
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
    m_ui->ComboBox1->blockSignals(true);
    const int portNr = m_line.portNr();
    m_ui->ComboBox1->setCurrentIndex(portNr >= 1 && portNr <= 12 ? portNr - 1 : -1);
    m_ui->ComboBox1->blockSignals(false);
}

void TForm1::ComboBox1Change()
{
    if (LineExchange::refuseWhileHeld(m_line.holder(), this)) {
        showPortNr();
        return;
    }
    m_com->schliessen();
    // Typed text selects the item it names; anything else selects none.
    const int n = m_ui->ComboBox1->findText(m_ui->ComboBox1->currentText(), Qt::MatchFixedString) + 1;
    m_com->setComNr(n);
    m_line.setPortNr(n);
    m_com->openForBoard(n);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TForm1::FormClose()
{
    m_line.close();
    m_terminal->endReceiveRun();
    writeIni();
    m_com->schliessen();
}

void TForm1::readIni()
{
    m_line.setPortNr(programfiles::readPortNr());
}

void TForm1::writeIni()
{
    programfiles::writePortNr(this, m_line.portNr());
}

void TForm1::OpenhexBtnClick()
{
    m_upload->OpenhexBtnClick();
}

void TForm1::UebernehmenBtnClick()
{
    m_upload->UebernehmenBtnClick();
}

void TForm1::UebertragenBtnClick()
{
    m_upload->UebertragenBtnClick();
}

void TForm1::SendeTextEditChange()
{
    m_terminal->SendeTextEditChange();
}

void TForm1::SendeZahlEditChange()
{
    m_terminal->SendeZahlEditChange();
}

void TForm1::SendeTextBtnClick()
{
    m_terminal->SendeTextBtnClick();
}

void TForm1::SendeZahlBtnClick()
{
    m_terminal->SendeZahlBtnClick();
}

void TForm1::SendeCRBtnClick()
{
    m_terminal->SendeCRBtnClick();
}

void TForm1::EmpfangBtnClick()
{
    m_terminal->EmpfangBtnClick();
}

void TForm1::PageControl1Change()
{
    m_terminal->PageControl1Change();
}

void TForm1::Button1Click()
{
    m_terminal->Button1Click();
}

void TForm1::ClearBtnClick()
{
    m_terminal->ClearBtnClick();
}

void TForm1::SpeichernBtnClick()
{
    m_terminal->SpeichernBtnClick();
}

void TForm1::CalBtnClick()
{
    m_tools->CalBtnClick();
}

void TForm1::Timer1Timer()
{
    m_tools->Timer1Timer();
}

void TForm1::LageplanbtnClick()
{
    m_tools->LageplanbtnClick();
}

void TForm1::SchaltskizzeBtnClick()
{
    m_tools->SchaltskizzeBtnClick();
}

void TForm1::DatenblattBtnClick()
{
    m_tools->DatenblattBtnClick();
}
