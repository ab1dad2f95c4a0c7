// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/values/plotvalues.h"
#include "core/values/valuereader.h"
#include "gui/plot/plotscene.h"

#include <QFontMetricsF>
#include <QTest>
#include <cmath>

namespace {

// Checks the scene that drawPlot lays out on a page of fixed size with a fixed font, without
// opening a window. Each test fills a PlotValues, either through a ValueReader from received bytes
// or directly with timed samples, draws it over its whole sample range and then walks the shapes
// of the returned scene. Shapes carry no role, so the helpers and tests tell scale labels, time
// labels and axis names apart by their position relative to plotArea and by bold type. Expected
// labels are therefore tied to this page size and font. The data functions supply the rows that
// the test of the same name fetches by column name.
const QSize pageSize(705, 258);

// Built on each call rather than held as a global, because a QFont needs the application object
// that main creates first. A size in pixels, unlike one in points, does not change with the
// screen's resolution.
QFont pictureFont()
{
    QFont font;
    font.setFamilies({"Liberation Sans", "DejaVu Sans"});
    font.setPixelSize(11);
    return font;
}

// The texts left of the area, bottom to top: the value scale.
QStringList scaleLabels(const PlotScene &scene)
{
    QStringList labels;
    for (const PlotScene::Shape &shape : scene.shapes) {
        const auto *text = std::get_if<PlotScene::Text>(&shape);
        // Here y grows downwards and a text's position is on its base line, so the label of the
        // lowest tick may sit a little below the area; 8 pixels are allowed for that. The labels
        // keep the order of the shapes and are not sorted, so the comparison also checks the
        // drawing order.
        if (text && text->at.x() < scene.plotArea.left() && text->at.y() < scene.plotArea.bottom() + 8
            && text->at.y() > scene.plotArea.top())
            labels.append(text->text);
    }
    return labels;
}

bool inside(const QRectF &picture, QPointF point)
{
    // Comparisons with NaN are false, so finiteness is tested on its own instead of relying on the
    // rectangle test to reject it. The margin of 2 pixels accepts x from -2 to 707 and y from -2
    // to 260 on this page.
    return std::isfinite(point.x()) && std::isfinite(point.y()) && picture.adjusted(-2, -2, 2, 2).contains(point);
}

// Both ends of a text's base line, as painted.
std::pair<QPointF, QPointF> baseLine(const PlotScene &scene, const PlotScene::Text &text)
{
    QFont font = scene.font;
    // Bold glyphs can be wider, so the width has to be measured with the weight the text is
    // painted in.
    font.setBold(text.bold);
    const qreal width = QFontMetricsF(font).horizontalAdvance(text.text);
    // The anchor says which part of the text lies at its position. A text 40 wide at x = 100 spans
    // 60 to 100 with End, 80 to 120 with Middle and 100 to 140 otherwise.
    const qreal shift = text.anchor == PlotScene::Text::Anchor::End ? width
        : text.anchor == PlotScene::Text::Anchor::Middle            ? width / 2
                                                                    : 0;
    const QPointF start = text.at - QPointF(shift, 0);
    return {start, start + QPointF(width, 0)};
}

} // namespace

// The picture's layout, without a window: the value scale reads like a lab
// sheet, and whatever the values, every shape lies in the picture.
class TestPlotScene : public QObject {
    Q_OBJECT
private slots:
    void valueScale_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<bool>("fitScale");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("bytes, fixed") << "hex" << QByteArray("\x10\x20") << false
                                      << QStringList{"0", "50", "100", "150", "200", "250"};
        // The bytes are 16 and 32, so the fitted scale goes from 15 to 35, while the fixed one
        // above stays at 0 to 250 for the same input.
        QTest::newRow("bytes, fitted") << "hex" << QByteArray("\x10\x20") << true
                                       << QStringList{"15", "20", "25", "30", "35"};
        QTest::newRow("decimals") << "text" << QByteArray("0.5\n2.5\n") << false
                                  << QStringList{"0,5", "1,0", "1,5", "2,0", "2,5"};
        QTest::newRow("negative") << "text" << QByteArray("-12\n7\n") << false
                                  << QStringList{"-15", "-10", "-5", "0", "5", "10"};
        // A single value has no span of its own; the scale still has to open up around it, here by
        // 1 to each side.
        QTest::newRow("one value") << "text" << QByteArray("3\n") << false
                                   << QStringList{"2,0", "2,5", "3,0", "3,5", "4,0"};
        QTest::newRow("thousands") << "text" << QByteArray("1000\n25000\n") << false
                                   << QStringList{"0", "5.000", "10.000", "15.000", "20.000", "25.000"};
        // The span of 2e308 is more than a double can hold, so a plain maximum minus minimum would
        // give infinity.
        QTest::newRow("the largest numbers") << "text" << QByteArray("1e308\n-1e308\n") << false
                                             << QStringList{"-1E+308", "-5E+307", "0", "5E+307", "1E+308"};
        // With steps of 1E+308 the next label outwards would be 2E+308, which is no finite double.
        QTest::newRow("near the ends of a double")
            << "text" << QByteArray("1.7e308\n-1.7e308\n") << false << QStringList{"-1E+308", "0", "1E+308"};
        // Doubles near 1e17 are 16 apart, so these two values are direct neighbours with no room
        // for ticks between them. The expected scale is far wider than the data.
        QTest::newRow("large, close together")
            << "text" << QByteArray("1e17\n1.0000000000000002e17\n") << false
            << QStringList{"9E+16", "9,5E+16", "1E+17", "1,05E+17", "1,1E+17", "1,15E+17"};
    }
    void valueScale()
    {
        QFETCH(QString, form);
        QFETCH(QByteArray, received);
        QFETCH(bool, fitScale);
        QFETCH(QStringList, labels);
        brennwerk::PlotValues values;
        brennwerk::ValueReader reader{
            brennwerk::ReceiveLine(form == "text" ? brennwerk::DisplayForm::Text : brennwerk::DisplayForm::Hex)};
        reader.read(received.toStdString(), values);
        // The sample count is taken after reading, so the range covers everything received. The
        // form sets both the reader's line and the third field of what is shown, and the two have
        // to agree.
        const PlotScene scene
            = drawPlot(values, {0, values.sampleCount(), form != "text", fitScale}, pageSize, pictureFont());
        QCOMPARE(scaleLabels(scene), labels);
    }

    // The time axis stays readable as the span grows; its name says the labels' form.
    void timeAxis_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("half a second") << 0.0 << 0.5 << "Zeit (s)"
                                       << QStringList{"0,05", "0,10", "0,15", "0,20", "0,25",
                                                      "0,30", "0,35", "0,40", "0,45"};
        QTest::newRow("ten seconds") << 0.0 << 10.0 << "Zeit (s)"
                                     << QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        QTest::newRow("two and a half minutes")
            << 0.0 << 150.0 << "Zeit (min:s)"
            << QStringList{"0:15", "0:30", "0:45", "1:00", "1:15", "1:30", "1:45", "2:00", "2:15"};
        QTest::newRow("two hours") << 0.0 << 7200.0 << "Zeit (h:min)"
                                   << QStringList{"0:15", "0:30", "0:45", "1:00", "1:15", "1:30", "1:45"};
        // Ticks fall on round clock times, not on offsets from the start: 3595, 3600 and 3605
        // seconds.
        QTest::newRow("seconds past an hour")
            << 3590.0 << 3610.0 << "Zeit (h:min:s)" << QStringList{"0:59:55", "1:00:00", "1:00:05"};
        // 129600 seconds are 36 hours, and the hours count on past 24 instead of starting again at
        // 0.
        QTest::newRow("a day and a half")
            << 0.0 << 129600.0 << "Zeit (h:min)" << QStringList{"6:00", "12:00", "18:00", "24:00", "30:00"};
    }
    void timeAxis()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(QString, name);
        QFETCH(QStringList, labels);
        brennwerk::PlotValues values;
        const brennwerk::ReadValue one{"", 1};
        // 101 samples include both ends, so the last one arrives exactly at the row's end time.
        for (int i = 0; i <= 100; ++i)
            values.addSample({&one, 1}, from + (to - from) * i / 100);
        const PlotScene scene = drawPlot(values, {0, values.sampleCount(), false, false, brennwerk::PlotAxis::Arrival},
                                         pageSize, pictureFont());
        QStringList below;
        QString axisName;
        for (const PlotScene::Shape &shape : scene.shapes) {
            const auto *text = std::get_if<PlotScene::Text>(&shape);
            // Keeps texts whose base line is at least 4 pixels below the area and drops those
            // starting more than 8 pixels beyond its right edge. Of the rest, the bold one is
            // taken as the axis name.
            if (!text || text->at.y() < scene.plotArea.bottom() + 4 || text->at.x() > scene.plotArea.right() + 8)
                continue;
            if (text->bold)
                axisName = text->text;
            else
                below << text->text;
        }
        QCOMPARE(axisName, name);
        QCOMPARE(below, labels);
    }

    // A pause in the stream is a gap in time: nothing is drawn across it,
    // whether the shown values are fewer than the pixel columns or more.
    void pauseIsAGap_data()
    {
        QTest::addColumn<int>("perSecond");
        QTest::newRow("few values") << 10;
        QTest::newRow("many values") << 2000;
    }
    void pauseIsAGap()
    {
        QFETCH(int, perSecond);
        brennwerk::PlotValues values;
        const brennwerk::ReadValue one{"", 1};
        // Two bursts of one second each, with about four seconds of silence between. At 10 per
        // second the samples lie at 0 to 0.9 and 5.0 to 5.9.
        for (const double start : {0.0, 5.0}) {
            for (int i = 0; i < perSecond; ++i)
                values.addSample({&one, 1}, start + double(i) / perSecond);
        }
        const PlotShown shown{0, values.sampleCount(), false, false, brennwerk::PlotAxis::Arrival};
        const PlotScene scene = drawPlot(values, shown, pageSize, pictureFont());
        const QRectF area = scene.plotArea;
        const double last = 5.0 + double(perSecond - 1) / perSecond;
        // Holds only while the axis runs linearly from 0 at the left edge to the last sample at
        // the right. With 10 per second and an area 590 wide, second 1 is 100 pixels in and second
        // 5 is 500.
        const auto xOf = [&](double seconds) { return area.left() + seconds / last * area.width(); };
        int drawn = 0;
        const auto check = [&](QPointF from, QPointF to) {
            ++drawn;
            // A segment has to lie wholly on one side of the pause, give or take a pixel. In the
            // example above, one from 0.9 to 5.0 seconds spans 90 to 500 and fails both
            // conditions.
            return std::max(from.x(), to.x()) <= xOf(1.0) + 1 || std::min(from.x(), to.x()) >= xOf(5.0) - 1;
        };
        for (const PlotScene::Shape &shape : scene.shapes) {
            if (const auto *path = std::get_if<PlotScene::Path>(&shape)) {
                for (qsizetype i = 1; i < path->points.size(); ++i)
                    QVERIFY2(check(path->points[i - 1], path->points[i]),
                             qPrintable(QString::number(path->points[i].x())));
            } else if (const auto *strokes = std::get_if<PlotScene::Strokes>(&shape)) {
                for (const QLineF &stroke : strokes->lines)
                    QVERIFY(check(stroke.p1(), stroke.p2()));
            }
        }
        // Without this, a scene that draws no values at all would pass.
        QVERIFY(drawn > 10);
    }

    // Values at the ends of what a double holds, and many of them.
    void everyShapeInThePicture_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::newRow("the largest numbers") << QByteArray("1e308 -1e308\n-1.7e308 1.7e308\n");
        QTest::newRow("the smallest steps") << QByteArray("1e-300\n2e-300\n");
        QTest::newRow("a board clock past what a float holds") << QByteArray("1e300 1\n-1e300 2\n5 3\n1e38 4\n");
        QTest::newRow("long numbers in the legend")
            << QByteArray("-2.7272727272727e+307 -1.2345678901234e-299 a_label_far_longer_than_the_legend_is_wide:1\n");
        QByteArray many;
        for (int i = 0; i < 20000; ++i)
            many += QByteArray::number(i % 97) + ' ' + QByteArray::number(i % 13 * 1000) + '\n';
        QTest::newRow("20,000 lines") << many;
    }
    void everyShapeInThePicture()
    {
        QFETCH(QByteArray, lines);
        brennwerk::PlotValues values(true);
        brennwerk::ValueReader reader{brennwerk::ReceiveLine(brennwerk::DisplayForm::Text)};
        reader.read(lines.toStdString(), values);
        const QRectF picture(QPointF(0, 0), QSizeF(pageSize));
        // Over numbers and over time, all of it arrived at once, on the first numbers as a board's clock.
        for (const auto axis : {brennwerk::PlotAxis::Number, brennwerk::PlotAxis::Arrival,
                                brennwerk::PlotAxis::BoardMilliseconds, brennwerk::PlotAxis::BoardSeconds}) {
            const PlotScene scene
                = drawPlot(values, {0, values.sampleCount(), false, false, axis}, pageSize, pictureFont());
            // A collapsed plot area could keep every shape inside the picture, so a minimum size
            // is required first.
            QVERIFY(scene.plotArea.width() > 300 && scene.plotArea.height() > 150);
            int points = 0;
            for (const PlotScene::Shape &shape : scene.shapes) {
                if (const auto *path = std::get_if<PlotScene::Path>(&shape)) {
                    for (const QPointF &point : path->points)
                        points += inside(picture, point) ? 1 : -100000;
                } else if (const auto *strokes = std::get_if<PlotScene::Strokes>(&shape)) {
                    for (const QLineF &stroke : strokes->lines)
                        points += inside(picture, stroke.p1()) && inside(picture, stroke.p2()) ? 1 : -100000;
                } else if (const auto *line = std::get_if<PlotScene::Line>(&shape)) {
                    QVERIFY(inside(picture, line->from) && inside(picture, line->to));
                } else if (const auto *text = std::get_if<PlotScene::Text>(&shape)) {
                    const auto [start, end] = baseLine(scene, *text);
                    QVERIFY2(inside(picture, start) && inside(picture, end), qPrintable(text->text));
                }
            }
            // On the board's clock a line of one number holds no series.
            const bool drawn = !shownSeries(values, {0, values.sampleCount(), false, false, axis}).empty();
            // Checked both ways: with a series to show something must be drawn, and without one
            // the count must be exactly 0, which rules out stray points too.
            QVERIFY2(drawn ? points > 0 : points == 0,
                     qPrintable(QStringLiteral("%1 on axis %2").arg(points).arg(int(axis))));
        }
    }
};

// The included moc output is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestPlotScene)
#include "test_plotscene.moc"
