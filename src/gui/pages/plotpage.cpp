// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/pages/plotpage.h"

#include "core/export/savedvalues.h"
#include "core/system/atomicfile.h"
#include "gui/common/filefolders.h"
#include "gui/common/messages.h"
#include "gui/line/linejob.h"
#include "gui/pages/exportdialog.h"
#include "gui/plot/plotnumbers.h"
#include "gui/plot/plotsvg.h"
#include "gui/plot/plotview.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <algorithm>
#include <climits>

namespace {

// The choices of "Werte im Bild", in their order; 0 is all.
constexpr std::size_t shownCounts[] = {100, 1000, 10000, 100000, 0};

const QString pngFilter = QStringLiteral("PNG-Bild (*.png)");
// The dialog reports the chosen type as this same text, and askPictureFile() compares against it;
// filter list and comparison must share the constant.
const QString svgFilter = QStringLiteral("SVG-Grafik (*.svg)");

// Both types go to the disk as the exports do: beside the earlier file, and
// in its place only once whole.
void writePicture(const PlotScene &scene, const QString &fileName, bool svgFile)
{
    QByteArray bytes;
    if (svgFile) {
        bytes = toSvg(scene);
    } else {
        QImage image(scene.size, QImage::Format_RGB32);
        QPainter painter(&image);
        paintScene(painter, scene);
        // The painter has to let go of the image before it is encoded.
        painter.end();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // save() reports failure by its result alone, also for an image of no size; the exception
        // carries it to the box in BildSpeichernBtnClick() before any file is touched.
        if (!image.save(&buffer, "PNG"))
            throw std::runtime_error("Das Bild lässt sich nicht als PNG schreiben.");
    }
    brennwerk::AtomicFile file(fileName.toStdString());
    file.write(bytes.constData(), std::size_t(bytes.size()));
    file.commit();
}

} // namespace

// Wires the controls to the view in both directions. Where the view reports back, the control is
// set with its signals blocked, so that a report does not return to the view as a user's choice.
// Until the first run the page stands as for a decimal byte run.
PlotPage::PlotPage(const PlotControls &controls, QWidget *window)
    : QObject(window)
    , m_controls(controls)
    , m_window(window)
    , m_reader(brennwerk::ReceiveLine(brennwerk::DisplayForm::Decimal))
{
    PlotView *view = m_controls.VerlaufView;
    // The view keeps using this object, so m_values is assigned in place for a new run and the
    // destructor takes it away again.
    view->setValues(&m_values, true);
    view->setShownCount(shownCounts[m_controls.AnzahlBox->currentIndex()]);
    connect(view, &PlotView::shownChanged, this, &PlotPage::showPosition);
    connect(view, &PlotView::zoomed, this, &PlotPage::showZoom);
    connect(view, &PlotView::followingChanged, this, [this](bool following) {
        const QSignalBlocker quiet(m_controls.FolgenCheck);
        m_controls.FolgenCheck->setChecked(following);
    });
    connect(m_controls.VerlaufBar, &QScrollBar::valueChanged, view,
            [view](int first) { view->scrollTo(std::size_t(first)); });
    connect(m_controls.FolgenCheck, &QCheckBox::toggled, view, &PlotView::setFollowing);
    connect(m_controls.SkalaCheck, &QCheckBox::toggled, this, &PlotPage::chooseScale);
    for (QDoubleSpinBox *end : {m_controls.SkalaVonBox, m_controls.SkalaBisBox}) {
        end->setLocale(germanNumbers());
        connect(end, &QDoubleSpinBox::valueChanged, this, &PlotPage::showScale);
    }
    connect(m_controls.AnhaltenBtn, &QPushButton::toggled, view, &PlotView::setHeld);
    // No control has signalled yet, so the scale, and below it the axis, are brought in line with
    // the controls by hand.
    showScale();
    connect(m_controls.AnzahlBox, &QComboBox::currentIndexChanged, this, &PlotPage::chooseShownCount);
    connect(m_controls.AchseBox, &QComboBox::currentIndexChanged, this, &PlotPage::chooseAxis);
    chooseAxis();
    messages::connectGuarded(m_controls.BildSpeichernBtn, &QPushButton::clicked, this, &PlotPage::BildSpeichernBtnClick,
                             window);
    messages::connectGuarded(m_controls.WerteSpeichernBtn, &QPushButton::clicked, this,
                             &PlotPage::WerteSpeichernBtnClick, window);
}

PlotPage::~PlotPage()
{
    // The view outlives the values it was shown.
    m_controls.VerlaufView->setValues(nullptr, true);
}

// Runs queue by their display form, since a new one can be announced before the result of the one
// before has arrived. With A running, follow(B) only queues B; A's values stay until A's result
// removes A and begins B. This needs exactly one result for each job, in the order they were
// announced.
void PlotPage::follow(const ReceiveJob &job, brennwerk::DisplayForm form)
{
    m_runs.push_back(form);
    if (m_runs.size() == 1)
        beginRun(form);
    connect(&job, &ReceiveJob::bytesReceived, this, &PlotPage::take);
    connect(&job, &LineJob::result, this, &PlotPage::endRun);
}

void PlotPage::endRun()
{
    m_runs.pop_front();
    // With no run waiting, the values of the last one stay, to be looked at and saved.
    if (!m_runs.empty())
        beginRun(m_runs.front());
}

void PlotPage::beginRun(brennwerk::DisplayForm form)
{
    const brennwerk::ReceiveLine run(form);
    // The values held are gone with the new run.
    m_controls.AnhaltenBtn->setChecked(false);
    m_values = brennwerk::PlotValues(run.textRun());
    // Must come before showScale(), which asks the reader whether the run is text and picks the
    // scale by that. A new reader also drops the unfinished line of the run before.
    m_reader = brennwerk::ValueReader(run);
    showScale();
    // The board's clock is a text line's first number.
    auto *axes = qobject_cast<QStandardItemModel *>(m_controls.AchseBox->model());
    // The axis serves as the row number here and in chooseAxis(), so the box's items must keep the
    // order of PlotAxis.
    for (const auto axis : {brennwerk::PlotAxis::BoardMilliseconds, brennwerk::PlotAxis::BoardSeconds})
        axes->item(int(axis))->setEnabled(run.textRun());
    // Disabling an item does not deselect it, so a byte run moves off the board's clock itself;
    // the index change reaches the view through chooseAxis().
    if (!run.textRun() && boardClock(brennwerk::PlotAxis(m_controls.AchseBox->currentIndex())))
        m_controls.AchseBox->setCurrentIndex(int(brennwerk::PlotAxis::Arrival));
    m_controls.VerlaufView->setValues(&m_values, !run.textRun());
    m_controls.VerlaufView->setFollowing(true);
}

void PlotPage::take(const QByteArray &bytes, const brennwerk::Arrivals &arrivals)
{
    // Both counts are taken before reading, as a finished line can add samples or only be counted
    // as skipped; either one calls for a redraw.
    const std::size_t samples = m_values.sampleCount();
    const std::size_t skipped = m_values.skippedLines();
    m_reader.read(std::string_view(bytes.constData(), std::size_t(bytes.size())), m_values, arrivals);
    // Bytes of a line that has not ended change nothing drawn.
    if (m_values.sampleCount() != samples || m_values.skippedLines() != skipped)
        m_controls.VerlaufView->valuesChanged();
}

void PlotPage::clear()
{
    m_controls.AnhaltenBtn->setChecked(false);
    m_values.clear();
    m_controls.VerlaufView->valuesChanged();
}

// During a byte run, or before the first run, this is only stored; it shows once a text run
// begins.
void PlotPage::setTextScaleFitted(bool fitted)
{
    m_textScaleFitted = fitted;
    showScale();
}

// The one check box serves two settings, and the kind of the current run says which is meant.
// Unticking it during a text run leaves the choice for byte runs as it was.
void PlotPage::chooseScale(bool fitted)
{
    (m_reader.readsText() ? m_textScaleFitted : m_byteScaleFitted) = fitted;
    showScale();
}

// Bytes not fitted lie between 0 and 255; text values between the fields'
// numbers, which are for text runs only.
void PlotPage::showScale()
{
    const bool text = m_reader.readsText();
    const bool fitted = text ? m_textScaleFitted : m_byteScaleFitted;
    {
        // Without the block, setChecked() would run chooseScale(), which calls this function
        // again.
        const QSignalBlocker quiet(m_controls.SkalaCheck);
        m_controls.SkalaCheck->setChecked(fitted);
    }
    for (QWidget *field :
         {static_cast<QWidget *>(m_controls.SkalaVonLabel), static_cast<QWidget *>(m_controls.SkalaVonBox),
          static_cast<QWidget *>(m_controls.SkalaBisLabel), static_cast<QWidget *>(m_controls.SkalaBisBox)})
        field->setEnabled(text && !fitted);
    PlotView *view = m_controls.VerlaufView;
    view->setFitScale(m_byteScaleFitted);
    // Only an unfitted text run hands over a range, from the two fields; in the other cases
    // nullopt withdraws an earlier one.
    view->setFixedScale(text && !fitted ? std::optional<ValueRange>(
                            ValueRange{m_controls.SkalaVonBox->value(), m_controls.SkalaBisBox->value()})
                                        : std::nullopt);
}

// An index of -1 is the state showZoom() leaves for a count outside the list; the view then keeps
// its count.
void PlotPage::chooseShownCount()
{
    const int index = m_controls.AnzahlBox->currentIndex();
    if (index >= 0 && index < int(std::size(shownCounts)))
        m_controls.VerlaufView->setShownCount(shownCounts[index]);
}

void PlotPage::chooseAxis()
{
    const int index = m_controls.AchseBox->currentIndex();
    if (index >= 0)
        m_controls.VerlaufView->setAxis(brennwerk::PlotAxis(index));
}

// The scroll bar follows the view; only the user's moves reach the view.
void PlotPage::showPosition(std::size_t first, std::size_t count, std::size_t total)
{
    QScrollBar *bar = m_controls.VerlaufBar;
    const QSignalBlocker quiet(bar);
    // The bar's value is the index of the first value shown. With 2500 values and 1000 in the
    // picture it runs from 0 to 1500, a page is 1000 and a single step 100. The subtraction is
    // unsigned, so count must not exceed total; the limits keep large counts within the bar's int.
    bar->setRange(0, int(std::min<std::size_t>(total - count, INT_MAX)));
    // At least 1, so that an empty picture still gives the bar a valid step.
    bar->setPageStep(int(std::clamp<std::size_t>(count, 1, INT_MAX)));
    bar->setSingleStep(int(std::clamp<std::size_t>(count / 10, 1, INT_MAX)));
    bar->setValue(int(std::min<std::size_t>(first, INT_MAX)));
}

// A count the wheel chose that is none of the choices stands in the box greyed.
void PlotPage::showZoom(std::size_t count)
{
    QComboBox *box = m_controls.AnzahlBox;
    // The view has this count already; a signal would send it back through chooseShownCount().
    const QSignalBlocker quiet(box);
    const auto *chosen = std::find(std::begin(shownCounts), std::end(shownCounts), count);
    if (chosen != std::end(shownCounts)) {
        box->setCurrentIndex(int(chosen - std::begin(shownCounts)));
        return;
    }
    // An index of -1 makes the box show its placeholder. A count of 250 appears this way, while
    // 10000 is found in the list and selects index 2.
    box->setPlaceholderText(germanNumbers().toString(qulonglong(count)));
    box->setCurrentIndex(-1);
}

void PlotPage::BildSpeichernBtnClick()
{
    const auto [fileName, svgFile] = askPictureFile();
    if (fileName.isEmpty())
        return;
    try {
        // The scene is taken after the dialog has closed, so the file holds what the view shows
        // then, not what it showed at the click.
        writePicture(m_controls.VerlaufView->scene(), fileName, svgFile);
    } catch (const std::exception &error) {
        messages::fehler(m_window,
                         messages::saveFailureText(QStringLiteral("Das Bild konnte nicht gespeichert werden."), error));
        return;
    }
    // Only a picture that was written gets here, as the failure above returns.
    filefolders::remember(m_window, filefolders::Kind::Picture, fileName);
}

// The values as the picture names them, over the axis chosen; the same
// boxes as the terminal's export.
void PlotPage::WerteSpeichernBtnClick()
{
    try {
        const std::vector<brennwerk::ExportFormat> formats = brennwerk::savedValuesFormats();
        const auto [fileName, format] = askExportFile(m_window, QStringLiteral("Werte speichern"),
                                                      QStringLiteral("SaveValuesDialog"), formats, formats);
        if (fileName.isEmpty())
            return;
        // The values as they are now: a run may have gone on while the dialog was open.
        const PlotShown shown = m_controls.VerlaufView->shown();
        std::vector<std::string> names;
        for (const ShownSeries &one : shownSeries(m_values, shown))
            names.push_back(one.name.toStdString());
        const brennwerk::SavedValues saved(m_values, shown.axis, std::move(names));
        // The two names come from a structured binding, which a C++17 lambda cannot capture
        // directly; the references stay valid because the write finishes within the call.
        writeExportFile(m_window, fileName, [&saved, &file = fileName, &as = format] {
            brennwerk::writeSavedValues(saved, file.toStdString(), as);
        });
    } catch (const brennwerk::ExportLimitError &error) {
        messages::plain(m_window, QString::fromStdString(error.what()));
    } catch (const std::exception &) {
        messages::plain(m_window, QStringLiteral("Fehler beim Export"));
    }
}

std::pair<QString, bool> PlotPage::askPictureFile()
{
    QFileDialog dialog(m_window, QStringLiteral("Bild speichern"));
    dialog.setObjectName(QStringLiteral("SavePictureDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({pngFilter, svgFilter});
    dialog.setDefaultSuffix(QStringLiteral("png"));
    // A name typed without extension gets the one of the type chosen.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
        dialog.setDefaultSuffix(filter == svgFilter ? QStringLiteral("svg") : QStringLiteral("png"));
    });
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setSizeGripEnabled(true);
    filefolders::startIn(dialog, filefolders::Kind::Picture);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The type the name's extension says, else the one chosen.
    const QString fileName = dialog.selectedFiles().constFirst();
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // True means SVG. "bild.svg" is SVG even with the PNG type chosen, and "bild.PNG" is PNG even
    // with SVG chosen, as the suffix is compared in lower case. Any other extension, as in
    // "bild.dat", leaves it to the chosen type and stays in the name.
    return {fileName,
            suffix == QLatin1String("svg")
                || (suffix != QLatin1String("png") && dialog.selectedNameFilter() == svgFilter)};
}
