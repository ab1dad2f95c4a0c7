/*
 * Loads a HEX file into the memo and turns the memo's text into the flash table that a transfer
 * sends. Opening a file only fills the memo; taking it over strips the lines that are no records,
 * fills the table and relocates its jumps, and after that the transfer button is enabled. The memo
 * is thus the source of the table, not the file on disk. Filling the table holds the line as an
 * upload does, because events are processed on the way.
 */
#include "mainform.h"

#include "Com.h"
#include "chippicture.h"
#include "flashtablemodel.h"
#include "hexconversion.h"
#include "hexfile.h"
#include "relocation.h"
#include "ui_mainform.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>

namespace {

// Far more than any HEX file for a 2 KB chip; a larger file would only
// stall the view.
constexpr qint64 memoCapacity = 1 << 20;

// A plain function, so that it can be handed to the relocation as its callback.
void processMessages()
{
    QCoreApplication::processEvents();
}

QString viewText(const std::vector<std::string> &lines)
{
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(lines.size()));
    for (const auto &line : lines)
        shown << QString::fromStdString(line);
    return shown.join(QLatin1Char('\n'));
}

} // namespace

void TForm1::connectUploadHandlers()
{
    ui->Image1->setPixmap(chipPicture(true));
    ui->Image2->setPixmap(chipPicture(false));

    QTableView *grid = ui->StringGrid1;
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
    // No layout manages the label, so it is placed by hand inside the grid's frame. The width 40
    // is the fixed width of the vertical header set above; change both together.
    status->setGeometry(grid->frameWidth(), grid->frameWidth(), 40, grid->horizontalHeader()->sizeHint().height());
    connect(m_flashTableModel, &FlashTableModel::statusChanged, status, &QLabel::setText);

    connectHandler(ui->OpenhexBtn, &QPushButton::clicked, &TForm1::OpenhexBtnClick);
    connectHandler(ui->UebernehmenBtn, &QPushButton::clicked, &TForm1::UebernehmenBtnClick);
    connectHandler(ui->UebertragenBtn, &QPushButton::clicked, &TForm1::UebertragenBtnClick);
}

void TForm1::ladeHexDatei(const QString &path)
{
    hexDatei = path;
    const QFileInfo file(path);
    // Checked before reading: 1048576 bytes still load, one more throws. A path that names no
    // regular file passes this test and goes on to readHexFile().
    if (file.isFile() && file.size() > memoCapacity)
        throw std::runtime_error("Text überschreitet Memo-Kapazität");
    ui->Memo1->setPlainText(viewText(brennwerk::readHexFile(path.toStdString())));
    setWindowTitle(titel + QStringLiteral(" [") + file.fileName() + QStringLiteral("]"));
}

void TForm1::OpenhexBtnClick()
{
    QFileDialog dialog(this, QStringLiteral("Hex-Datei laden"));
    dialog.setObjectName(QStringLiteral("OpenHexDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("HEX-Datei (*.hex)"));
    dialog.setDefaultSuffix(QStringLiteral("hex"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ladeHexDatei(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath());
}

// Hides both result pictures and resets the table, so that no outcome of an earlier transfer
// stands beside new data.
void TForm1::init()
{
    ui->Image1->hide();
    ui->Image2->hide();
    m_flashTable.init();
}

void TForm1::UebernehmenBtnClick()
{
    // The table is what a transfer sends, and the relocation processes
    // messages: neither may run inside the other.
    const LineExchange conversion(lineHolder, LineExchange::Kind::Upload);
    if (!conversion.taken()) {
        conversion.showRefusal(this);
        return;
    }
    init();
    ui->ProgressBar1->setValue(0);

    std::vector<std::string> lines;
    for (const QString &line : ui->Memo1->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(line.toStdString());
    // Works on the list in place; writing it back makes the memo show just the lines the table is
    // filled from.
    brennwerk::removeNonRecordLines(lines);
    ui->Memo1->setPlainText(viewText(lines));

    if (brennwerk::fillTable(lines, m_flashTable) == brennwerk::FillResult::TooLarge) {
        messages::fehler(this, QStringLiteral("HEX-Datei zu groß!"));
        return;
    }
    // Needs the filled table. The transfer button is enabled after it, as clicks can arrive while
    // it processes messages.
    brennwerk::ErsetzeSpruenge(m_flashTable, processMessages);
    ui->UebertragenBtn->setEnabled(true);
}
