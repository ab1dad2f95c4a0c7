// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/export/workbookwriter.h"
#include "gui/mainform.h"
#include "gui/pages/plotpage.h"
#include "gui/pages/terminalpage.h"
#include "gui/plot/plotview.h"
#include "support/boardprocess.h"
#include "support/filebytes.h"
#include "support/smalldisk.h"
#include "support/windowtestbase.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr int terminalPage = 1;
constexpr int plotPage = 3;

// Counts the view's paint events.
class PaintCounter : public QObject {
public:
    using QObject::QObject;
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// The lines drawn through points, in their order.
QList<QPolygonF> paths(const PlotScene &scene)
{
    QList<QPolygonF> found;
    for (const PlotScene::Shape &shape : scene.shapes) {
        if (const auto *path = std::get_if<PlotScene::Path>(&shape))
            found << path->points;
    }
    return found;
}

// The values of one series, sample by sample from 0.
std::vector<double> valuesOf(const brennwerk::PlotSeries &series)
{
    std::vector<double> values;
    for (std::size_t sample = 0; sample < series.endSample(); ++sample)
        values.push_back(series.summary(sample, sample + 1).first);
    return values;
}

std::vector<double> ramp(int count)
{
    std::vector<double> values;
    values.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        values.push_back(i % 256);
    return values;
}

// 20 samples low, 20 high, over and over.
constexpr int squareLow = 50;
constexpr int squareHigh = 200;
constexpr int squareHalf = 20;

std::vector<double> square(int count)
{
    std::vector<double> values;
    values.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        values.push_back(i / squareHalf % 2 ? squareHigh : squareLow);
    return values;
}

QString squareBytes()
{
    QStringList bytes;
    for (int i = 0; i < 2 * squareHalf; ++i)
        bytes << QString::number(i < squareHalf ? squareLow : squareHigh);
    return bytes.join(',');
}

// The picture of values [first, first + count) on a scale from low to high,
// as a person checks a printed sheet: where the axes say a value lies.
struct Expectation {
    QRectF area;
    std::size_t first;
    std::size_t count;
    double low;
    double high;

    QPoint at(std::size_t sample, double value) const
    {
        const double x = area.left() + (double(sample - first) + 0.5) * area.width() / double(count);
        const double y = area.bottom() - (value - low) / (high - low) * area.height();
        return QPoint(int(std::lround(x)), int(std::lround(y)));
    }
};

// The picture has the colour within `reach` pixels of the point.
bool colourNear(const QImage &image, QPoint point, const QColor &colour, int reach = 2)
{
    for (int dx = -reach; dx <= reach; ++dx) {
        for (int dy = -reach; dy <= reach; ++dy) {
            const QPoint near = point + QPoint(dx, dy);
            if (!image.rect().contains(near))
                continue;
            const QColor seen = image.pixelColor(near);
            if (std::abs(seen.red() - colour.red()) + std::abs(seen.green() - colour.green())
                    + std::abs(seen.blue() - colour.blue())
                < 60)
                return true;
        }
    }
    return false;
}

// The line goes through each sample's value and nowhere near the value
// mirrored on the scale; samples where the two lie close are left out.
QString checkLine(const QImage &image, const Expectation &expected, const std::vector<double> &values,
                  const QColor &colour)
{
    int checked = 0;
    for (std::size_t sample = expected.first; sample < expected.first + expected.count; sample += 7) {
        const double value = values[sample];
        // A jump close by draws its stroke through here as well.
        bool nearJump = false;
        for (std::size_t i = std::max<std::size_t>(sample, 6) - 6; i + 1 < values.size() && i < sample + 6; ++i)
            nearJump = nearJump || std::abs(values[i + 1] - values[i]) > 10;
        if (nearJump)
            continue;
        if (!colourNear(image, expected.at(sample, value), colour))
            return QStringLiteral("no line at sample %1 (value %2)").arg(sample).arg(value);
        const double mirrored = expected.low + expected.high - value;
        if (std::abs(mirrored - value) > 0.2 * (expected.high - expected.low)
            && colourNear(image, expected.at(sample, mirrored), colour, 0))
            return QStringLiteral("line at sample %1 where %2 would be").arg(sample).arg(mirrored);
        ++checked;
    }
    return checked > 20 ? QString() : QStringLiteral("only %1 samples checked").arg(checked);
}

} // namespace

// The page "Verlauf" as a user meets it, against a simulated board that
// sends known shapes when the test triggers it.
class TestPlot : public WindowTestBase {
    Q_OBJECT
private slots:
    void init() override
    {
        WindowTestBase::init();
        m_board = std::make_unique<BoardProcess>();
    }

    void cleanup() override
    {
        WindowTestBase::cleanup();
        m_board.reset();
    }

    // Bytes in either number form, each one value on the scale 0 to 255, the
    // newest 1,000 shown; the picture saved as PNG and as SVG shows the line
    // where the axes put it.
    void byteShapes_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("board");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("fitScale");
        QTest::newRow("ramp, decimal") << "RadioDezimal" << QStringList{"--stream=1300"} << 1300 << false;
        QTest::newRow("square wave, hex")
            << "RadioHex" << QStringList{"--stream=1200", "--send-bytes=" + squareBytes()} << 1200 << false;
        QTest::newRow("square wave, scale fitted")
            << "RadioHex" << QStringList{"--stream=1200", "--send-bytes=" + squareBytes()} << 1200 << true;
    }
    void byteShapes()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, board);
        QFETCH(int, count);
        QFETCH(bool, fitScale);
        const std::vector<double> sent = board.size() == 1 ? ramp(count) : square(count);
        startWith(board);
        click(form);
        if (fitScale)
            click("SkalaCheck");
        QVERIFY(receiveOnThePlotPage(std::size_t(count)));

        const auto &series = values().series();
        QCOMPARE(series.size(), std::size_t(1));
        QCOMPARE(valuesOf(series[0]), sent);
        QCOMPARE(window().terminalPage().empfangsListe().size(), std::size_t(count));

        const PlotShown shown = view()->shown();
        QCOMPARE(shown.first, std::size_t(count - 1000));
        QCOMPARE(shown.count, std::size_t(1000));
        const Expectation expected{view()->scene().plotArea, shown.first, shown.count,
                                   fitScale ? double(squareLow) : 0.0, fitScale ? double(squareHigh) : 255.0};
        checkPictures(expected, {{sent, QColor(0x1f, 0x77, 0xb4)}});
    }

    // Text lines: each position a series of its own, in its own colour,
    // named by its label; the scale fits the values; lines without a number
    // are counted.
    void textSeries()
    {
        QByteArray text = "Messung beginnt\r\n";
        std::vector<double> a;
        std::vector<double> b;
        for (int i = 0; i < 300; ++i) {
            a.push_back(i % 60 - 10);
            b.push_back(i / 30 % 2 ? 2.5 : -2.5);
            text += QStringLiteral("a:%1 b:%2\r\n").arg(a.back()).arg(b.back()).toLatin1();
        }
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(text);
        file.close();
        startWith({"--send-file=" + file.fileName()});
        click("RadioText");
        QVERIFY(receiveOnThePlotPage(std::size_t(text.size())));

        const auto &series = values().series();
        QCOMPARE(series.size(), std::size_t(2));
        QCOMPARE(QString::fromStdString(series[0].label()), QString("a"));
        QCOMPARE(QString::fromStdString(series[1].label()), QString("b"));
        QCOMPARE(valuesOf(series[0]), a);
        QCOMPARE(valuesOf(series[1]), b);
        QCOMPARE(values().skippedLines(), std::size_t(1));
        // Fitted unless the user fixes it; the bytes' own choice apart.
        auto *fit = control<QCheckBox>("SkalaCheck");
        QVERIFY(fit->isEnabled());
        QVERIFY(fit->isChecked());
        QVERIFY(!control<QDoubleSpinBox>("SkalaVonBox")->isEnabled());

        // All 300 shown, the scale from -20 to 60 in steps of 20.
        const PlotShown shown = view()->shown();
        QCOMPARE(shown.count, std::size_t(300));
        const Expectation expected{view()->scene().plotArea, 0, 300, -20, 60};
        checkPictures(expected, {{a, QColor(0x1f, 0x77, 0xb4)}, {b, QColor(0xd6, 0x27, 0x28)}});

        const QString description = accessible()->text(QAccessible::Description);
        QVERIFY2(description.contains("a: 300 Werte, letzter 49, kleinster -10, größter 49"), qPrintable(description));
        QVERIFY2(description.contains("b: 300 Werte, letzter 2,5, kleinster -2,5, größter 2,5"),
                 qPrintable(description));
        QVERIFY2(description.contains("Zeilen ohne Zahl: 1"), qPrintable(description));

        // A fixed scale from its least to its greatest value, the values
        // beyond it at its edges.
        fit->click();
        auto *least = m_fixture->control<QDoubleSpinBox>("SkalaVonBox");
        auto *greatest = m_fixture->control<QDoubleSpinBox>("SkalaBisBox");
        QVERIFY(least->isEnabled() && greatest->isEnabled());
        least->setValue(-50);
        greatest->setValue(100);
        QVERIFY(QFile::remove(m_fixture->filePath("verlauf.png")));
        QFile::remove(m_fixture->filePath("verlauf.svg"));
        const Expectation fixed{view()->scene().plotArea, 0, 300, -50, 100};
        checkPictures(fixed, {{a, QColor(0x1f, 0x77, 0xb4)}, {b, QColor(0xd6, 0x27, 0x28)}});
        QCOMPARE(view()->shown().fixedScale->least, -50.0);
        fit->click();
        QVERIFY(!view()->shown().fixedScale);
    }

    // "Anhalten" holds the picture while the run goes on and collects; let
    // go, it shows the newest again. A new run lets go of it.
    void holdWhileTheRunGoesOn()
    {
        startWith({"--stream=3000", "--rate=3000", "--block=16"});
        m_fixture->click("RadioDezimal");
        m_fixture->click("EmpfangBtn");
        pages()->setCurrentIndex(plotPage);
        QVERIFY(m_board->command("trigger"));
        QVERIFY(waitUntil([this] { return values().sampleCount() >= 500; }));
        auto *hold = m_fixture->control<QPushButton>("AnhaltenBtn");
        hold->click();
        const PlotShown held = view()->shown();
        const QString heldDescription = accessible()->text(QAccessible::Description);
        QVERIFY(waitUntil([this] { return values().sampleCount() == 3000; }));
        QTest::qWait(200);
        QCOMPARE(view()->shown().first, held.first);
        QCOMPARE(view()->shown().count, held.count);
        QCOMPARE(accessible()->text(QAccessible::Description), heldDescription);
        QVERIFY2(heldDescription.startsWith("Angehalten."), qPrintable(heldDescription));
        QCOMPARE(window().terminalPage().empfangsListe().size(), std::size_t(3000));

        hold->click();
        QCOMPARE(view()->shown().first, std::size_t(2000));
        hold->click();
        pages()->setCurrentIndex(terminalPage);
        m_fixture->click("EmpfangBtn");
        QVERIFY(m_fixture->waitForLine());
        m_fixture->click("EmpfangBtn");
        QVERIFY(!hold->isChecked());
        m_fixture->click("EmpfangBtn");
        QVERIFY(m_fixture->waitForLine());
    }

    // The values under the pointer stand beside the picture and in what a
    // screen reader hears; the pointer gone, so are they.
    void valuesUnderThePointer()
    {
        startWith({"--send-bytes=49,32,49,48,13,10,50,32,50,48,13,10,51,32,51,48,13,10,52,32,52,48,13,10"});
        m_fixture->click("RadioText");
        QVERIFY(receiveOnThePlotPage(24));
        const QRectF area = view()->scene().plotArea;
        // Over the third of four values.
        const QPoint third(int(area.left() + area.width() * 2.5 / 4), int(area.center().y()));
        QTest::mouseMove(view(), third);
        QTRY_VERIFY(accessible()->text(QAccessible::Description).contains("Zeiger: Nr. 3, Wert 1 3, Wert 2 30."));
        const QImage shown = view()->grab().toImage();
        // The pointer's line across the picture, in the legend's grey.
        QVERIFY(colourNear(shown, QPoint(third.x(), int(area.top()) + 5), QColor(0x60, 0x60, 0x60), 3));
        QTest::mouseMove(view(), QPoint(int(area.left()) - 20, third.y()));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(view(), &leave);
        QVERIFY(!accessible()->text(QAccessible::Description).contains("Zeiger"));
        // Saved pictures never show it.
        QVERIFY(!scriptedTexts(view()->scene()).contains("Zeiger: Nr. 3"));
    }

    // A board whose lines miss a label now and then, or send one that is no
    // number: each value stays in the series of its label, the line without
    // it is a gap there, on the page and in the saved values.
    void labelledValuesStayInTheirSeries()
    {
        const QByteArray text = "a:1 b:10\r\na:2 b:20\r\nb:30\r\na:nan b:35\r\nb:45 a:4\r\n";
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(text);
        file.close();
        startWith({"--send-file=" + file.fileName()});
        m_fixture->click("RadioText");
        QVERIFY(receiveOnThePlotPage(std::size_t(text.size())));

        const QString description = accessible()->text(QAccessible::Description);
        QVERIFY2(description.contains("a: 3 Werte, letzter 4, kleinster 1, größter 4"), qPrintable(description));
        QVERIFY2(description.contains("b: 5 Werte, letzter 45, kleinster 10, größter 45"), qPrintable(description));
        QList<ShownBox> boxes;
        const QString csv
            = saveThrough("WerteSpeichernBtn", "Werte speichern",
                          brennwerk::valuesWorkbookWriter() ? QStringList{"Excel-Arbeitsmappe (*.xlsx)", "CSV (*.csv)"}
                                                            : QStringList{"CSV (*.csv)"},
                          m_fixture->filePath("werte.csv"), boxes);
        QVERIFY(boxes.isEmpty());
        QCOMPARE(::fileBytes(csv),
                 QByteArray("\xEF\xBB\xBFNr.;a;b\r\n1;1;10\r\n2;2;20\r\n3;;30\r\n4;;35\r\n5;4;45\r\n"));
    }

    // A board that sends a line every 50 ms and pauses 600 ms after every
    // ten: each value's time lies within one report of when its line ended,
    // and the pauses are gaps in time.
    void arrivalTimes()
    {
        constexpr int lines = 30;
        constexpr double rate = 60;
        constexpr int pauseEvery = 10;
        constexpr double pause = 0.6;
        startWith({"--send-bytes=53,13,10", QStringLiteral("--stream=%1").arg(3 * lines),
                   QStringLiteral("--rate=%1").arg(rate),
                   QStringLiteral("--pause=%1:%2").arg(3 * pauseEvery).arg(pause * 1000), "--block=1"});
        click("RadioText");
        QVERIFY(receiveOnThePlotPage(3 * lines));
        QCOMPARE(values().sampleCount(), std::size_t(lines));
        // Each line is complete with its CR, the second of its three bytes.
        std::vector<double> late;
        for (int k = 0; k < lines; ++k) {
            const int carriageReturn = 3 * k + 1;
            const int pausesBefore = carriageReturn / (3 * pauseEvery);
            const double sent = carriageReturn / rate + pause * pausesBefore;
            late.push_back(values().time(std::size_t(k), brennwerk::PlotAxis::Arrival) - sent);
        }
        const auto [earliest, latest] = std::minmax_element(late.begin(), late.end());
        qInfo("times within %.1f ms of when the lines ended", (*latest - *earliest) * 1000);
        for (int k = 0; k < lines; ++k)
            QVERIFY2(late[std::size_t(k)] - *earliest <= 0.05 + 0.015,
                     qPrintable(QStringLiteral("line %1: %2 s late").arg(k).arg(late[std::size_t(k)] - *earliest)));
        for (const int first : {pauseEvery, 2 * pauseEvery})
            QVERIFY(values().time(std::size_t(first), brennwerk::PlotAxis::Arrival)
                        - values().time(std::size_t(first - 1), brennwerk::PlotAxis::Arrival)
                    > pause - 0.05);

        // Over numbers one line, over time three with the pauses between them.
        QCOMPARE(paths(view()->scene()).size(), 1);
        control<QComboBox>("AchseBox")->setCurrentIndex(1);
        const PlotScene overTime = view()->scene();
        const QList<QPolygonF> lineParts = paths(overTime);
        QCOMPARE(lineParts.size(), 3);
        const qreal perSecond = overTime.plotArea.width()
            / (values().time(lines - 1, brennwerk::PlotAxis::Arrival) - values().time(0, brennwerk::PlotAxis::Arrival));
        for (int k = 1; k < 3; ++k)
            QVERIFY(lineParts[k].first().x() - lineParts[k - 1].last().x() > perSecond * (pause - 0.05));
        QVERIFY(accessible()->text(QAccessible::Description).contains("Zeit 0,"));
    }

    // The board's own clock: the first number of each line, in ms or s as
    // chosen, is the time, and no series; lines without it keep the order.
    void boardClock_data()
    {
        QTest::addColumn<QString>("axis");
        QTest::addColumn<QByteArray>("lines");
        QTest::newRow("ms") << "Zeit der Platine: erste Zahl in ms"
                            << QByteArray("ms:1000 T:20.5\r\nms:1500 T:21\r\nms:9000 T:21.5\r\n");
        QTest::newRow("s") << "Zeit der Platine: erste Zahl in s" << QByteArray("1 20.5\r\n1.5 21\r\n9 21.5\r\n");
    }
    void boardClock()
    {
        QFETCH(QString, axis);
        QFETCH(QByteArray, lines);
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(lines);
        file.close();
        startWith({"--send-file=" + file.fileName()});
        click("RadioText");
        auto *axes = control<QComboBox>("AchseBox");
        axes->setCurrentIndex(axes->findText(axis));
        QVERIFY(axes->currentIndex() > 1);
        QVERIFY(receiveOnThePlotPage(std::size_t(lines.size())));
        const PlotShown shown = view()->shown();
        QCOMPARE(values().time(1, shown.axis), 1.5);
        const std::vector<ShownSeries> series = shownSeries(values(), shown);
        QCOMPARE(series.size(), std::size_t(1));
        QCOMPARE(series[0].summary.maximum, 21.5);
        // The three values where the board's times put them: 1 s, 1.5 s, 9 s.
        const PlotScene scene = view()->scene();
        const QList<QPolygonF> parts = paths(scene);
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts[0].size(), 3);
        const QRectF area = scene.plotArea;
        QCOMPARE(parts[0][0].x(), area.left());
        QVERIFY(std::abs(parts[0][1].x() - (area.left() + area.width() / 16)) < 0.01);
        QCOMPARE(parts[0][2].x(), area.right());
    }

    // The run goes on while "Verlauf" shows it and ends on the other pages;
    // the values stay after it until "Löschen" or the next run.
    void runAndPages()
    {
        startWith({"--stream=300"});
        click("RadioDezimal");
        QVERIFY(receiveOnThePlotPage(300));
        QCOMPARE(values().sampleCount(), std::size_t(300));

        pages()->setCurrentIndex(terminalPage);
        click("EmpfangBtn");
        pages()->setCurrentIndex(plotPage);
        QVERIFY(window().terminalPage().empfangAktiv());
        // The next run begins afresh.
        QCOMPARE(values().sampleCount(), std::size_t(0));
        QVERIFY(m_board->command("trigger"));
        QVERIFY(waitUntil([this] { return values().sampleCount() == 300; }));
        pages()->setCurrentIndex(2);
        QVERIFY(!window().terminalPage().empfangAktiv());
        QVERIFY(m_fixture->waitForLine());
        QCOMPARE(values().sampleCount(), std::size_t(300));

        pages()->setCurrentIndex(terminalPage);
        click("ClearBtn");
        QCOMPARE(values().sampleCount(), std::size_t(0));
        QVERIFY(accessible()->text(QAccessible::Description).startsWith("Noch keine Werte"));
    }

    // Following the newest, scrolled back, zoomed with the wheel, all shown.
    void followScrollAndZoom()
    {
        startWith({"--stream=3000"});
        click("RadioDezimal");
        QVERIFY(receiveOnThePlotPage(3000));
        auto *follow = control<QCheckBox>("FolgenCheck");
        auto *bar = control<QScrollBar>("VerlaufBar");
        auto *count = control<QComboBox>("AnzahlBox");
        QVERIFY(follow->isChecked());
        QCOMPARE(count->currentText(), QString("1.000"));
        QVERIFY(waitUntil([bar] { return bar->maximum() == 2000 && bar->value() == 2000; }));

        bar->setValue(500);
        QVERIFY(!follow->isChecked());
        QCOMPARE(view()->shown().first, std::size_t(500));

        // One notch up: a fifth fewer values, the one under the pointer stays.
        const QRectF area = view()->scene().plotArea;
        const QPointF middle(area.center().x(), area.center().y());
        QWheelEvent notch(middle, view()->mapToGlobal(middle), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view(), &notch);
        QCOMPARE(view()->shown().count, std::size_t(800));
        QCOMPARE(view()->shown().first, std::size_t(600));
        QCOMPARE(count->currentIndex(), -1);
        QCOMPARE(count->placeholderText(), QString("800"));

        follow->click();
        QCOMPARE(view()->shown().first, std::size_t(2200));
        QVERIFY(waitUntil([bar] { return bar->value() == 2200; }));

        count->setCurrentIndex(count->findText("alle"));
        QCOMPARE(view()->shown().first, std::size_t(0));
        QCOMPARE(view()->shown().count, std::size_t(3000));
        count->setCurrentIndex(count->findText("100"));
        QCOMPARE(view()->shown().first, std::size_t(2900));
        const QString description = accessible()->text(QAccessible::Description);
        QVERIFY2(description.startsWith("Im Bild die Werte Nr. 2.901 bis 3.000 von 3.000."), qPrintable(description));
    }

    // Over time the zoom keeps the time under the pointer where it was, also
    // where the values came unevenly: most of them before a pause, few after.
    void zoomOverTimeKeepsTheTimeUnderThePointer()
    {
        startWith({"--stream=1200", "--pause=1000:1000"});
        click("RadioDezimal");
        QVERIFY(receiveOnThePlotPage(1200));
        control<QComboBox>("AchseBox")->setCurrentIndex(1);
        control<QComboBox>("AnzahlBox")->setCurrentIndex(control<QComboBox>("AnzahlBox")->findText("alle"));
        control<QCheckBox>("FolgenCheck")->setChecked(false);
        QVERIFY(!view()->following());
        const QRectF area = view()->scene().plotArea;
        const auto timeAt = [this](double at) {
            const PlotShown now = view()->shown();
            const double from = values().time(now.first, now.axis);
            return from + at * (values().time(now.first + now.count - 1, now.axis) - from);
        };
        for (const double at : {0.3, 0.3, 0.3, 0.5}) {
            const double before = timeAt(at);
            const QPointF pointer(area.left() + at * area.width(), area.center().y());
            QWheelEvent notch(pointer, view()->mapToGlobal(pointer), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(view(), &notch);
            // Values that came in one report share its time: within one report's interval.
            QVERIFY2(std::abs(timeAt(at) - before) < 0.05,
                     qPrintable(QString("%1 s, then %2 s").arg(before).arg(timeAt(at))));
        }
    }

    // Nothing is drawn while the page is hidden; shown, the picture follows
    // the stream, no faster than its frames are due.
    void drawnOnlyWhenShown()
    {
        startWith({"--stream=2000", "--rate=2000", "--block=16"});
        click("RadioDezimal");
        PaintCounter paints;
        view()->installEventFilter(&paints);
        click("EmpfangBtn");
        QVERIFY(m_board->command("trigger"));
        QVERIFY(waitUntil([this] { return values().sampleCount() >= 600; }));
        QCOMPARE(paints.count, 0);

        pages()->setCurrentIndex(plotPage);
        QElapsedTimer shown;
        shown.start();
        QVERIFY(waitUntil([this] { return values().sampleCount() == 2000; }));
        const qint64 elapsed = shown.elapsed();
        QTest::qWait(100);
        // Drawn more than once while the values came, and never twice in one frame.
        QVERIFY2(paints.count > 1, qPrintable(QString::number(paints.count)));
        const double frame = std::max<double>(PlotView::leastFrameMs, 1000.0 / view()->screen()->refreshRate());
        QVERIFY2(paints.count <= (elapsed + 100) / frame + 2, qPrintable(QString::number(paints.count)));
        pages()->setCurrentIndex(terminalPage);
        click("EmpfangBtn");
        QVERIFY(m_fixture->waitForLine());
    }

    // "Werte speichern…" writes the run's values over the axis chosen, as a
    // workbook or CSV (read back in test_export); a file that cannot be
    // written gets the export's box.
    void valuesSaved()
    {
        startWith({"--send-bytes=49,32,50,13,10,51,32,52,13,10"});
        click("RadioText");
        QVERIFY(receiveOnThePlotPage(10));
        control<QComboBox>("AchseBox")->setCurrentIndex(1);
        const QStringList filters = brennwerk::valuesWorkbookWriter()
            ? QStringList{"Excel-Arbeitsmappe (*.xlsx)", "CSV (*.csv)"}
            : QStringList{"CSV (*.csv)"};
        QList<ShownBox> boxes;
        const QString csv
            = saveThrough("WerteSpeichernBtn", "Werte speichern", filters, m_fixture->filePath("verlauf.csv"), boxes);
        QVERIFY(!csv.isEmpty());
        QVERIFY(boxes.isEmpty());
        QFile written(csv);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QList<QByteArray> rows = written.readAll().split('\n');
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0], QByteArray("\xEF\xBB\xBFZeit (s);Wert 1;Wert 2\r"));
        QVERIFY2(rows[2].endsWith(";3;4\r"), rows[2].constData());
        if (brennwerk::valuesWorkbookWriter()) {
            const QString workbook = saveThrough("WerteSpeichernBtn", "Werte speichern", filters,
                                                 m_fixture->filePath("verlauf.xlsx"), boxes);
            QVERIFY(boxes.isEmpty());
            QVERIFY(QFileInfo(workbook).size() > 0);
        }
        const QString missing = m_fixture->filePath("fehlt/verlauf.csv");
        saveThrough("WerteSpeichernBtn", "Werte speichern", filters, missing, boxes);
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.startsWith("Fehler beim Export\n\nDatei " + missing + " kann nicht angelegt werden. "),
                 qPrintable(boxes[0].text));
    }

    // On a full disk neither the values nor the picture replace the file
    // they were to replace: it stays byte for byte, nothing of theirs is
    // left, the box names the file, its heading what failed; once there is
    // room the same values are saved.
    void fullDiskKeepsTheEarlierFile_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("heading");
        QTest::newRow("values as CSV") << "WerteSpeichernBtn"
                                       << "verlauf.csv"
                                       << "Fehler beim Export";
        if (brennwerk::valuesWorkbookWriter())
            QTest::newRow("values as workbook") << "WerteSpeichernBtn"
                                                << "verlauf.xlsx"
                                                << "Fehler beim Export";
        QTest::newRow("picture as PNG") << "BildSpeichernBtn"
                                        << "verlauf.png"
                                        << "Das Bild konnte nicht gespeichert werden.";
        QTest::newRow("picture as SVG") << "BildSpeichernBtn"
                                        << "verlauf.svg"
                                        << "Das Bild konnte nicht gespeichert werden.";
    }

    void fullDiskKeepsTheEarlierFile()
    {
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QString, heading);
        SmallDisk disk;
        if (!disk.ready())
            QSKIP(qPrintable(disk.why()));
        const QByteArray earlier = QByteArray("das Bild und die Werte von gestern\n").repeated(50);
        const QString path = disk.placeFile(name, earlier);
        QByteArray lines;
        for (int line = 0; line < 300; ++line)
            lines += QByteArray::number(line) + ' ' + QByteArray::number(line * 7 % 100) + "\r\n";
        const QTemporaryDir sent;
        QFile sentFile(sent.filePath("zeilen.txt"));
        QVERIFY(sentFile.open(QIODevice::WriteOnly));
        sentFile.write(lines);
        sentFile.close();
        startWith({"--send-file=" + sentFile.fileName()});
        m_fixture->click("RadioText");
        QVERIFY(receiveOnThePlotPage(std::size_t(lines.size())));
        const QStringList filters = button == "BildSpeichernBtn" ? QStringList{"PNG-Bild (*.png)", "SVG-Grafik (*.svg)"}
            : brennwerk::valuesWorkbookWriter() ? QStringList{"Excel-Arbeitsmappe (*.xlsx)", "CSV (*.csv)"}
                                                : QStringList{"CSV (*.csv)"};
        const QString title = button == "BildSpeichernBtn" ? "Bild speichern" : "Werte speichern";
        disk.fill();
        QList<ShownBox> boxes;
        QCOMPARE(saveThrough(button, title, filters, path, boxes), path);
        const QString text = boxes.isEmpty() ? QString() : boxes.constLast().text;
        QVERIFY2(text.startsWith(heading + "\n\nDatei " + path + " kann nicht "), qPrintable(text));
        QVERIFY2(text.contains("Auf dem Datenträger ist kein Platz mehr."), qPrintable(text));
        QCOMPARE(::fileBytes(path), earlier);
        QCOMPARE(disk.files(), QStringList{name});

        disk.free();
        QCOMPARE(saveThrough(button, title, filters, path, boxes), path);
        for (const ShownBox &box : boxes)
            QVERIFY2(!box.text.startsWith(heading), qPrintable(box.text));
        QCOMPARE(disk.files(), QStringList{name});
        QVERIFY(::fileBytes(path) != earlier);
        if (name.endsWith(".csv"))
            QCOMPARE(::fileBytes(path).count('\n'), 301);
    }

    void accessibleNames()
    {
        startWith({"--stream=10"});
        QAccessibleInterface *plot = accessible();
        QCOMPARE(plot->role(), QAccessible::Chart);
        QCOMPARE(plot->text(QAccessible::Name), QString("Verlauf der empfangenen Werte"));
        QCOMPARE(pages()->tabText(plotPage), QString("Verlauf"));
        QCOMPARE(control<QPushButton>("BildSpeichernBtn")->text(), QString("Bild speichern…"));
    }

private:
    static QStringList scriptedTexts(const PlotScene &scene)
    {
        QStringList texts;
        for (const PlotScene::Shape &shape : scene.shapes) {
            if (const auto *text = std::get_if<PlotScene::Text>(&shape))
                texts << text->text;
        }
        return texts;
    }
    PlotView *view() const { return control<PlotView>("VerlaufView"); }
    QTabWidget *pages() const { return control<QTabWidget>("PageControl1"); }
    const brennwerk::PlotValues &values() const { return window().plotPage().values(); }
    QAccessibleInterface *accessible() const { return QAccessible::queryAccessibleInterface(view()); }

    // The window on a board that sends, at 115200 Bd in USB-sized blocks,
    // each time it is triggered.
    void startWith(const QStringList &arguments)
    {
        const QStringList sending{"--role=send", "--wait-trigger", "--baud=115200", "--block=64"};
        QVERIFY2(m_board->start(sending + arguments), qPrintable(m_board->errorString()));
        m_fixture->rememberPort(3);
        m_fixture->mapPort(3, m_board->devicePath());
        m_fixture->start();
        pages()->setCurrentIndex(terminalPage);
    }

    // A run started on the page "Terminal", watched on the page "Verlauf"
    // until the board's `count` bytes have come, then stopped.
    bool receiveOnThePlotPage(std::size_t count)
    {
        pages()->setCurrentIndex(terminalPage);
        click("EmpfangBtn");
        pages()->setCurrentIndex(plotPage);
        const bool triggered = m_board->command("trigger");
        const bool came = waitUntil([&] { return window().terminalPage().empfangsListe().size() >= count; });
        pages()->setCurrentIndex(terminalPage);
        click("EmpfangBtn");
        const bool ended = m_fixture->waitForLine();
        pages()->setCurrentIndex(plotPage);
        // The last frame drawn.
        QTest::qWait(50);
        return triggered && came && ended;
    }

    // "Bild speichern…" with the name typed into the dialog.
    QString savedPictureFile(const QString &name)
    {
        QList<ShownBox> boxes;
        const QString path = saveThrough("BildSpeichernBtn", "Bild speichern",
                                         {"PNG-Bild (*.png)", "SVG-Grafik (*.svg)"}, m_fixture->filePath(name), boxes);
        return boxes.isEmpty() ? path : QString();
    }

    // A click on the button, the path typed into the file dialog it opens,
    // which must have that title and filters; the boxes shown after it.
    QString saveThrough(const QString &button, const QString &title, const QStringList &filters, const QString &path,
                        QList<ShownBox> &boxes)
    {
        QTimer answering;
        answering.setInterval(5);
        bool titled = false;
        connect(&answering, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
                return;
            dialog->setProperty("answered", true);
            titled = dialog->windowTitle() == title && dialog->nameFilters() == filters;
            dialog->findChild<QLineEdit *>("fileNameEdit")->setText(path);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        answering.start();
        boxes = closingMessageBoxes([&] { click(button); });
        answering.stop();
        return titled ? path : QString();
    }

    // The picture saved as PNG and as SVG (read by rsvg-convert) shows each
    // series' line where the expectation puts it.
    void checkPictures(const Expectation &expected, const QList<std::pair<std::vector<double>, QColor>> &lines)
    {
        const QImage png = QImage(savedPictureFile("verlauf.png"), "PNG").convertToFormat(QImage::Format_RGB32);
        QCOMPARE(png.size(), view()->size());
        for (const auto &[values, colour] : lines) {
            const QString fault = checkLine(png, expected, values, colour);
            QVERIFY2(fault.isEmpty(), qPrintable("PNG: " + fault));
        }
        const QString rsvgConvert = QStandardPaths::findExecutable("rsvg-convert");
        if (rsvgConvert.isEmpty())
            QSKIP("rsvg-convert (librsvg2-bin) is not installed: the SVG is not read back");
        const QImage svg = svgRead(savedPictureFile("verlauf.svg"), rsvgConvert);
        QCOMPARE(svg.size(), view()->size());
        for (const auto &[values, colour] : lines) {
            const QString fault = checkLine(svg, expected, values, colour);
            QVERIFY2(fault.isEmpty(), qPrintable("SVG: " + fault));
        }
    }

    static QImage svgRead(const QString &path, const QString &rsvgConvert)
    {
        QProcess convert;
        convert.start(rsvgConvert, {"--format=png", path});
        if (!convert.waitForFinished(60000) || convert.exitCode() != 0)
            return {};
        // Transparent where the picture leaves it so: on white, as printed.
        QImage read = QImage::fromData(convert.readAllStandardOutput(), "PNG");
        QImage onWhite(read.size(), QImage::Format_RGB32);
        onWhite.fill(Qt::white);
        QPainter painter(&onWhite);
        painter.drawImage(0, 0, read);
        return onWhite;
    }

    std::unique_ptr<BoardProcess> m_board;
};

QTEST_MAIN(TestPlot)
#include "test_plot.moc"
