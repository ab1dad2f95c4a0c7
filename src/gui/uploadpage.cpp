#include "uploadpage.h"

#include "bootloadertransfer.h"
#include "chippicture.h"
#include "com.h"
#include "flashtablemodel.h"
#include "hexconversion.h"
#include "hexfile.h"
#include "messages.h"
#include "portinputwait.h"
#include "processmessages.h"
#include "programfiles.h"
#include "ui_mainform.h"
#include "windowline.h"

#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>

namespace {

// Line breaks stand only between lines, so splitting the view's text at them, as
// UebernehmenBtnClick does, gives the same number back: three lines, two breaks, three parts. An
// empty list comes back as one empty line.
QString viewText(const std::vector<std::string> &lines)
{
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(lines.size()));
    for (const auto &line : lines)
        shown << QString::fromStdString(line);
    return shown.join(QLatin1Char('\n'));
}

} // namespace

UploadPage::UploadPage(Ui::TForm1 *ui, TCom &com, PortInputWait &portInput, WindowLine &line, QWidget *window)
    : QObject(window)
    , m_ui(ui)
    , m_com(com)
    , m_portInput(portInput)
    , m_line(line)
    , m_window(window)
    , m_flashTableModel(new FlashTableModel(m_flashTable, this))
{
    m_ui->StringGrid1->setModel(m_flashTableModel);
    m_ui->Image1->setPixmap(chipPicture(true));
    m_ui->Image2->setPixmap(chipPicture(false));

    QTableView *grid = m_ui->StringGrid1;
    grid->horizontalHeader()->setDefaultSectionSize(40);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(24);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setFixedWidth(40);
    grid->setCornerButtonEnabled(false);
    // Cell (0, 0) carries the transfer's status; it sits in the corner.
    auto *status = new QLabel(grid);
    status->setObjectName(QStringLiteral("StringGrid1Status"));
    status->setAccessibleName(QStringLiteral("Status der Übertragung"));
    status->setAlignment(Qt::AlignCenter);
    status->setGeometry(grid->frameWidth(), grid->frameWidth(), 40, grid->horizontalHeader()->sizeHint().height());
    connect(m_flashTableModel, &FlashTableModel::statusChanged, status, &QLabel::setText);
}

void UploadPage::ladeHexDatei(const QString &path)
{
    m_hexDatei = path;
    m_ui->Memo1->setPlainText(viewText(brennwerk::readHexFile(QFile::encodeName(path).toStdString())));
    emit hexFileLoaded(QFileInfo(path).fileName());
}

void UploadPage::OpenhexBtnClick()
{
    QFileDialog dialog(m_window, QStringLiteral("Hex-Datei laden"));
    dialog.setObjectName(QStringLiteral("OpenHexDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("HEX-Datei (*.hex)"));
    dialog.setDefaultSuffix(QStringLiteral("hex"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // An absolute path still names the same file if the working directory changes later.
    ladeHexDatei(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath());
}

void UploadPage::init()
{
    hidePictures();
    m_flashTable.init();
}

void UploadPage::hidePictures()
{
    m_ui->Image1->hide();
    m_ui->Image2->hide();
}

void UploadPage::UebernehmenBtnClick()
{
    // The table is what a transfer sends, and the relocation processes
    // messages: neither may run inside the other.
    const LineExchange conversion(m_line.holder(), LineExchange::Kind::Upload);
    if (!conversion.taken()) {
        conversion.showRefusal(m_window);
        return;
    }
    hidePictures();
    m_ui->ProgressBar1->setValue(0);

    std::vector<std::string> lines;
    for (const QString &line : m_ui->Memo1->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(line.toStdString());
    // The view shows the record lines before any other handler may run (a
    // file handed over meanwhile must stay shown), and also when a malformed
    // field ends the conversion.
    bool shown = false;
    const auto showRecords = [this, &lines, &shown] {
        if (!shown)
            m_ui->Memo1->setPlainText(viewText(lines));
        shown = true;
    };
    const auto result = [this, &lines, &showRecords] {
        try {
            return brennwerk::convertHex(lines, m_flashTable, [&showRecords] {
                showRecords();
                processMessages();
            });
        } catch (...) {
            showRecords();
            throw;
        }
    }();
    showRecords();

    if (!result.complete()) {
        messages::fehler(m_window, QString::fromStdString(result.message()));
        return;
    }
    m_ui->UebertragenBtn->setEnabled(true);
}

void UploadPage::UebertragenBtnClick()
{
    // Word 0 of a half-converted table is still the program's own jump: sent,
    // the chip would run the program after the next reset and never again
    // its bootloader.
    if (!m_flashTable.conversionComplete()) {
        messages::fehler(m_window, QString::fromUtf8(brennwerk::halfConvertedRefusal));
        return;
    }
    const LineExchange exchange(m_line.holder(), LineExchange::Kind::Upload);
    if (!exchange.taken()) {
        exchange.showRefusal(m_window);
        return;
    }
    TCom &com = m_com;
    com.schliessen();
    processMessages();
    // Closed meanwhile: the port must stay closed.
    if (m_line.closed())
        return;
    com.openForBoard(m_line.portNr());

    brennwerk::TransferHooks hooks;
    hooks.awaitInput = [this](double maxMs) { m_portInput.wait(maxMs); };
    hooks.processMessages = [this] {
        processMessages();
        // Closing the window closed the port; the rest would only run into time-outs.
        if (m_line.closed())
            throw brennwerk::TransferStopped{};
    };
    hooks.progressReset = [this](int maximum) {
        m_ui->ProgressBar1->setValue(0);
        m_ui->ProgressBar1->setMaximum(maximum);
    };
    hooks.progressStep = [this] { m_ui->ProgressBar1->setValue(m_ui->ProgressBar1->value() + 1); };
    hooks.greetingFailed = [this] {
        messages::fehler(m_window, QStringLiteral("Keine/Falsche Antwort vom Bootloader!"));
    };

    const auto pace = programfiles::readSchnell() ? brennwerk::TransferPace::Fast : brennwerk::TransferPace::Fixed;
    const brennwerk::TransferResult result = brennwerk::transfer(com, m_flashTable, hooks, pace);
    // The last status and marks show with the result, not a frame later.
    m_flashTableModel->flush();
    const bool success = result.success();
    // The cross says why, in the words the command-line upload uses; no box, as before.
    const QString reason = QString::fromStdString(brennwerk::failureReason(result));
    m_ui->Image2->setToolTip(reason);
    m_ui->Image2->setAccessibleDescription(reason);
    m_ui->Image1->setVisible(success);
    m_ui->Image2->setVisible(!success);
}
