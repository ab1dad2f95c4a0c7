// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/pages/uploadpage.h"

#include "core/bootloader/bootloadertransfer.h"
#include "core/bootloader/greetingadvice.h"
#include "core/hex/hexconversion.h"
#include "core/hex/hexfile.h"
#include "gui/common/filefolders.h"
#include "gui/common/messages.h"
#include "gui/common/programfiles.h"
#include "gui/common/systemnames.h"
#include "gui/line/linejob.h"
#include "gui/line/linestate.h"
#include "gui/line/lineworker.h"
#include "gui/widgets/chippicture.h"
#include "gui/widgets/flashtablemodel.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <utility>

namespace {

// Joins without a line break at the end, so splitting the view's text at '\n' gives the same lines
// back: "a" and "b" become "a\nb" and split into two again. No lines at all give an empty text,
// which splits into one empty line.
QString viewText(const std::vector<std::string> &lines)
{
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(lines.size()));
    for (const auto &line : lines)
        shown << QString::fromStdString(line);
    return shown.join(QLatin1Char('\n'));
}

// A file's name, or its whole path where both have the same name.
QString shownName(const QString &path, const QString &other)
{
    // Called once for each of the two files with the arguments swapped, so both come out in the
    // same form: a/x.hex and b/x.hex show as whole paths, a/x.hex and b/y.hex as x.hex and y.hex.
    const QString name = QFileInfo(path).fileName();
    return systemnames::shown(name == QFileInfo(other).fileName() ? QDir::toNativeSeparators(path) : name);
}

} // namespace

// The model is built on m_flashTable, so that member must stay declared before m_flashTableModel
// in the class: members are initialised in the order of their declaration.
UploadPage::UploadPage(const UploadControls &controls, LineWorker &worker, LineState &lineState, QWidget *window)
    : QObject(window)
    , m_controls(controls)
    , m_worker(worker)
    , m_lineState(lineState)
    , m_window(window)
    , m_flashTableModel(new FlashTableModel(m_flashTable, this))
{
    // The view does not take ownership of the model; the page owns it as its parent.
    m_controls.StringGrid1->setModel(m_flashTableModel);
    // Image1 is the picture for a transfer that succeeded, Image2 the one for a failure;
    // showResult shows one of them.
    m_controls.Image1->setPixmap(chipPicture(true));
    m_controls.Image2->setPixmap(chipPicture(false));

    QTableView *grid = m_controls.StringGrid1;
    grid->horizontalHeader()->setDefaultSectionSize(40);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(24);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setFixedWidth(40);
    grid->setCornerButtonEnabled(false);
    // The transfer's status sits in the corner.
    auto *status = new QLabel(grid);
    status->setObjectName(QStringLiteral("StringGrid1Status"));
    status->setAccessibleName(QStringLiteral("Status der Übertragung"));
    status->setAlignment(Qt::AlignCenter);
    // The label covers the corner between the two headers: it starts inside the frame and is 40
    // wide like the vertical header above, so the two widths must change together.
    status->setGeometry(grid->frameWidth(), grid->frameWidth(), 40, grid->horizontalHeader()->sizeHint().height());
    connect(m_flashTableModel, &FlashTableModel::statusChanged, status, &QLabel::setText);

    messages::connectGuarded(m_controls.OpenhexBtn, &QPushButton::clicked, this, &UploadPage::OpenhexBtnClick, window);
    messages::connectGuarded(m_controls.UebernehmenBtn, &QPushButton::clicked, this, &UploadPage::UebernehmenBtnClick,
                             window);
    messages::connectGuarded(m_controls.UebertragenBtn, &QPushButton::clicked, this, &UploadPage::UebertragenBtnClick,
                             window);
}

void UploadPage::ladeHexDatei(const QString &path)
{
    // One file can wait: a further one handed over during the same upload replaces it. showResult
    // loads the one left.
    if (m_upload) {
        m_waitingFile = path;
        return;
    }
    m_hexDatei = path;
    // Read into a local first, so that a read that throws leaves Memo1 and m_shownFile as they
    // were.
    LoadedFile loaded{path, brennwerk::readHexFile(systemnames::toSystem(path))};
    m_controls.Memo1->setPlainText(viewText(loaded.lines));
    // A tick or a cross beside another file would speak of a file not shown.
    if (loaded.lines != m_shownFile.lines)
        hidePictures();
    // Moved only after the comparison above, which needs the lines of the file shown before.
    m_shownFile = std::move(loaded);
    emit hexFileLoaded(systemnames::shown(QFileInfo(path).fileName()));
}

void UploadPage::OpenhexBtnClick()
{
    QFileDialog dialog(m_window, QStringLiteral("Hex-Datei laden"));
    dialog.setObjectName(QStringLiteral("OpenHexDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("HEX-Datei (*.hex)"));
    dialog.setDefaultSuffix(QStringLiteral("hex"));
    filefolders::startIn(dialog, filefolders::Kind::HexFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ladeHexDatei(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath());
    // Reached only when the load did not throw, so the folder of a file that failed to load is not
    // remembered.
    filefolders::remember(m_window, filefolders::Kind::HexFile, dialog.selectedFiles().constFirst());
}

void UploadPage::init()
{
    hidePictures();
    m_flashTable.init();
}

void UploadPage::hidePictures()
{
    m_controls.Image1->hide();
    m_controls.Image2->hide();
}

// Converts the text in Memo1, not the lines kept in m_shownFile. convertHex gets the lines by
// reference and may change them, which is why the view is filled again from them afterwards.
void UploadPage::UebernehmenBtnClick()
{
    // The table is what a transfer sends.
    if (m_lineState.refuseUnlessFree(m_window))
        return;
    // The pictures and the bar belong to the last transfer, not to the table about to be made.
    hidePictures();
    m_controls.ProgressBar1->setValue(0);

    std::vector<std::string> lines;
    for (const QString &line : m_controls.Memo1->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(line.toStdString());
    // The view shows the record lines, also when a malformed field ends the conversion.
    const auto result = [this, &lines] {
        // The lambda is called on the spot: the view is refreshed on the throwing path too, and
        // the exception then goes on to the guarded click handler. Nothing below runs in that
        // case, so m_tableFile keeps its earlier value.
        try {
            return brennwerk::convertHex(lines, m_flashTable);
        } catch (...) {
            m_controls.Memo1->setPlainText(viewText(lines));
            throw;
        }
    }();
    m_controls.Memo1->setPlainText(viewText(lines));

    if (!result.complete()) {
        messages::fehler(m_window, QString::fromStdString(result.message()));
        return;
    }
    // Set only after a complete conversion, as the record staleTableRefusal compares with. It
    // holds the lines as loaded, before convertHex worked on the view's text.
    m_tableFile = m_shownFile;
    // Nothing on this page disables the button again when another file is loaded, so
    // UebertragenBtnClick checks the table at each click.
    m_controls.UebertragenBtn->setEnabled(true);
}

// Decides by content, not by path: with a table from a.hex and b.hex shown, equal lines let the
// transfer go ahead. It is also empty while no conversion has completed; UebertragenBtnClick asks
// conversionComplete() before it comes here.
QString UploadPage::staleTableRefusal() const
{
    if (!m_tableFile || m_tableFile->lines == m_shownFile.lines)
        return {};
    const QString next = QStringLiteral("Bitte zuerst „Übernehmen ->“ klicken, dann „Alles übertragen -> “.");
    // Same path but other lines: the file changed between two loads. Naming both files would give
    // the same name twice, so this case has its own text.
    if (m_tableFile->path == m_shownFile.path)
        return QStringLiteral("Die Tabelle stammt aus „%1“, wie die Datei vor dem letzten Laden war; angezeigt wird "
                              "ihr jetziger Inhalt. %2")
            .arg(systemnames::shown(QFileInfo(m_shownFile.path).fileName()), next);
    // One arg() call with all three texts fills both places of %1 and leaves a "%2" inside a file
    // name alone; chained calls would replace it.
    const QString table = shownName(m_tableFile->path, m_shownFile.path);
    return QStringLiteral("Die Tabelle stammt aus „%1“, angezeigt wird „%2“: Übertragen würde das Programm aus "
                          "„%1“. %3")
        .arg(table, shownName(m_shownFile.path, m_tableFile->path), next);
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
    // Both refusals come before start(), so a table that must not be sent never claims the line.
    if (const QString refusal = staleTableRefusal(); !refusal.isEmpty()) {
        messages::fehler(m_window, refusal);
        return;
    }
    if (!m_lineState.start(LineState::Activity::Uploading, m_window))
        return;
    // Read at each click, so a changed setting applies from the next transfer on.
    const auto pace = programfiles::readSchnell() ? brennwerk::TransferPace::Fast : brennwerk::TransferPace::Fixed;
    // From here until showResult resets it, m_upload makes ladeHexDatei put files aside instead of
    // showing them.
    m_upload = m_worker.startUpload(m_flashTable, pace, m_lineState.portNr());
    UploadJob *job = m_upload.get();
    connect(job, &LineJob::progressChanged, this, [this](int processed, int total) {
        // The maximum goes first, because QProgressBar ignores a value outside its range: with the
        // range still 0 to 100, a value of 300 out of 512 would be dropped.
        m_controls.ProgressBar1->setMaximum(total);
        m_controls.ProgressBar1->setValue(processed);
    });
    connect(job, &UploadJob::wordConfirmed, this, [this](int word) { m_flashTable.confirm(word); });
    connect(job, &UploadJob::statusChanged, this,
            [this](brennwerk::TransferStatus status) { m_flashTable.setStatus(status.step, status.index); });
    connect(job, &UploadJob::greetingFailed, this, [this](const QString &portFailure) {
        using brennwerk::AdviceReader;
        // An empty portFailure means the port itself reported nothing, so the advice is about the
        // greeting. Otherwise the port's own message stands between the headline and the advice
        // for port failures.
        const QString advice
            = QString::fromStdString(portFailure.isEmpty() ? brennwerk::greetingAdvice(AdviceReader::Window)
                                                           : brennwerk::portFailureAdvice(AdviceReader::Window));
        QString text = QStringLiteral("Keine/Falsche Antwort vom Bootloader!");
        if (!portFailure.isEmpty())
            text += QStringLiteral("\n\n") + portFailure;
        messages::fehler(m_window, text + QStringLiteral("\n\n") + advice, messages::Wait::No);
    });
    connect(job, &LineJob::result, this, &UploadPage::showResult);
    m_lineState.follow(*job);
}

void UploadPage::showResult(const LineJob *job)
{
    // Taken before the reset, which destroys the job.
    const bool success = job->error() == LineJob::NoError;
    const QString reason = job->errorText(); // NOLINT(performance-unnecessary-copy-initialization)
    // Must come before the waiting file is loaded: with m_upload still set, ladeHexDatei would
    // only put the file aside again.
    m_upload.reset();
    // The last status and marks show with the result, not a frame later.
    m_flashTableModel->flush();
    // The cross says why, in the words the command-line upload uses; no box, as before.
    m_controls.Image2->setToolTip(reason);
    m_controls.Image2->setAccessibleDescription(reason);
    m_controls.Image1->setVisible(success);
    m_controls.Image2->setVisible(!success);
    // The exchange empties m_waitingFile, so the file is loaded once. It comes after the pictures
    // are set, as loading other lines hides them again. This slot is connected without
    // connectGuarded, so the load gets its own guard against exceptions.
    if (const auto waiting = std::exchange(m_waitingFile, std::nullopt))
        messages::guarded(m_window, [this, &waiting] { ladeHexDatei(*waiting); });
}
