// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/values/plotvalues.h"
#include "core/values/valuereader.h"

#include <QTest>
#include <cmath>

using namespace brennwerk;

namespace {

// The series as "label: v1 v2 ...", a gap as "_", each series from sample 0.
QStringList shown(const PlotValues &values)
{
    QStringList lines;
    for (const PlotSeries &series : values.series()) {
        QString line = QString::fromStdString(series.label()) + ":";
        // Asks for one sample at a time; the stretch is half-open, so sample to sample + 1 holds
        // one value or, with a count of 0, a gap. Gaps after a series' last value do not show,
        // because the loop ends at endSample().
        for (std::size_t sample = 0; sample < series.endSample(); ++sample) {
            const SeriesSummary one = series.summary(sample, sample + 1);
            line += one.count ? " " + QString::number(one.first) : QStringLiteral(" _");
        }
        lines << line;
    }
    return lines;
}

DisplayForm formOf(const QString &name)
{
    // Any other name falls through to Hex, so a misspelt form in a table row would not be noticed
    // here.
    return name == "text" ? DisplayForm::Text : name == "decimal" ? DisplayForm::Decimal : DisplayForm::Hex;
}

// The same sum, counted value by value.
SeriesSummary counted(const std::vector<double> &values, std::size_t from, std::size_t to)
{
    SeriesSummary sum;
    // Both limits are checked because some stretches reach beyond the last value; the part past
    // the end counts as empty.
    for (std::size_t i = from; i < to && i < values.size(); ++i) {
        // NaN marks a gap. Each other value becomes a summary of one, with a count of 1 and the
        // value in every other field, and append joins it to the sum so far.
        if (!std::isnan(values[i]))
            sum.append({1, values[i], values[i], values[i], values[i], values[i]});
    }
    return sum;
}

} // namespace

// Follows received bytes on their way to the plot. A ValueReader, set up with the display form,
// turns pieces of input into samples in a PlotValues, which holds one PlotSeries for each label or
// column and answers questions about stretches with a SeriesSummary. The reader keeps unfinished
// lines between calls, so the pieces of a run must go through the same reader in order. The later
// tests check the times of samples, the search by time and the summaries against plain counting.
class TestPlotValues : public QObject {
    Q_OBJECT
private slots:
    // A receive run's bytes, in the pieces they came in, as the picture's
    // series; the pieces are split by "|".
    void reading_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QByteArray>("pieces");
        QTest::addColumn<QStringList>("series");
        QTest::addColumn<int>("skipped");
        // The length is given because the data begins with a NUL. The "|" is taken out by the
        // split, which leaves four bytes, and 0x80 has to read as 128 rather than a negative
        // number.
        QTest::newRow("decimal: each byte a value")
            << "decimal" << QByteArray("\x00\x07\xff|\x80", 5) << QStringList{": 0 7 255 128"} << 0;
        QTest::newRow("hex: each byte a value, line ends too")
            << "hex" << QByteArray("1 2\r\n") << QStringList{": 49 32 50 13 10"} << 0;
        QTest::newRow("one number a line") << "text" << QByteArray("12\n34\n") << QStringList{": 12 34"} << 0;
        // Unlabelled numbers are sorted into series by their place in the line; the double blank
        // in the second line does not make an empty column.
        QTest::newRow("blanks") << "text" << QByteArray("12 34\n5  6\n") << QStringList{": 12 5", ": 34 6"} << 0;
        QTest::newRow("commas") << "text" << QByteArray("12,34\n") << QStringList{": 12", ": 34"} << 0;
        QTest::newRow("semicolons") << "text" << QByteArray("12;34\n") << QStringList{": 12", ": 34"} << 0;
        QTest::newRow("tabs") << "text" << QByteArray("12\t34\n") << QStringList{": 12", ": 34"} << 0;
        QTest::newRow("mixed separators")
            << "text" << QByteArray(" 1, 2 ;\t3 \n") << QStringList{": 1", ": 2", ": 3"} << 0;
        QTest::newRow("labels") << "text" << QByteArray("a:12 b:34\na:13 b:35\n") << QStringList{"a: 12 13", "b: 34 35"}
                                << 0;
        QTest::newRow("label apart from its number")
            << "text" << QByteArray("Temp: 21.5, Feuchte: 40\n") << QStringList{"Temp: 21.5", "Feuchte: 40"} << 0;
        // The literal is split because "e" is a hex digit and would otherwise be taken into the
        // escape before it.
        QTest::newRow("label in Windows-1252") << "text"
                                               << QByteArray("Gr\xf6\xdf"
                                                             "e:3\n")
                                               << QStringList{QString::fromUtf8("Größe: 3")} << 0;
        QTest::newRow("negative and decimal numbers")
            << "text" << QByteArray("-3 2.5 -0.25 +4 1e3 .5\n")
            << QStringList{": -3", ": 2.5", ": -0.25", ": 4", ": 1000", ": 0.5"} << 0;
        QTest::newRow("CR") << "text" << QByteArray("1\r2\r") << QStringList{": 1 2"} << 0;
        QTest::newRow("LF") << "text" << QByteArray("1\n2\n") << QStringList{": 1 2"} << 0;
        QTest::newRow("CR LF is one end") << "text" << QByteArray("1\r\n2\r\n") << QStringList{": 1 2"} << 0;
        // The reader has to remember a CR from the previous read, or the LF that opens the next
        // piece would end an empty line and raise the skipped count.
        QTest::newRow("CR LF split across reads") << "text" << QByteArray("1\r|\n2\r|\n") << QStringList{": 1 2"} << 0;
        // Only CR followed by LF is a pair. Here the CR ends a second, empty line, which is
        // counted as skipped.
        QTest::newRow("LF CR ends two lines") << "text" << QByteArray("1\n\r2\n") << QStringList{": 1 2"} << 1;
        // Joined, the pieces read "12 34" and "56". The second series shows no gap at the end,
        // since it ends with its last value.
        QTest::newRow("a line split across reads")
            << "text" << QByteArray("1|2 3|4\n5|6\n") << QStringList{": 12 56", ": 34"} << 0;
        // The 8 is held back, since more digits may follow.
        QTest::newRow("a line not yet ended") << "text" << QByteArray("7\n8") << QStringList{": 7"} << 0;
        // The three are "Start", the empty line and "x y". They take up no sample, so 1 and 2
        // stand side by side.
        QTest::newRow("lines without a number are skipped and counted")
            << "text" << QByteArray("Start\n\n1\nx y\n2\n") << QStringList{": 1 2"} << 3;
        QTest::newRow("words beside numbers are passed over")
            << "text" << QByteArray("Wert 12 mV\n") << QStringList{": 12"} << 0;
        // The comma splits "1,5e" into 1, which counts, and "5e", which does not. 1e999 is too
        // large for a double and is passed over like the words.
        QTest::newRow("not numbers") << "text" << QByteArray("0x10 1,5e 1e999 nan inf - + +-1 12a\n")
                                     << QStringList{": 1"} << 0;
        // Sample numbers are shared by all series and go up with each line that holds a number, so
        // the second column starts at sample 1 and has a gap at sample 2.
        QTest::newRow("a series that begins later")
            << "text" << QByteArray("1\n2 20\n3\n4 40\n") << QStringList{": 1 2 3 4", ": _ 20 _ 40"} << 0;
        QTest::newRow("a label that comes later is a series of its own")
            << "text" << QByteArray("1\nU:2\n") << QStringList{": 1", "U: _ 2"} << 0;
        QTest::newRow("a line without a label leaves a gap in its series")
            << "text" << QByteArray("a:1 b:10\na:2 b:20\nb:30\na:4 b:40\n")
            << QStringList{"a: 1 2 _ 4", "b: 10 20 30 40"} << 0;
        QTest::newRow("a value that is no number leaves a gap")
            << "text" << QByteArray("a:1 b:10\na:nan b:30\na:3 b:40\n") << QStringList{"a: 1 _ 3", "b: 10 30 40"} << 0;
        QTest::newRow("labels in another order")
            << "text" << QByteArray("a:1 b:2\nb:3 a:4\n") << QStringList{"a: 1 4", "b: 2 3"} << 0;
        QTest::newRow("a label twice in a line: the first counts")
            << "text" << QByteArray("a:1 a:2\na:3\n") << QStringList{"a: 1 3"} << 0;
        // The third line has no unlabelled number, so that series gets a gap there and 7 stays in
        // line with a:4.
        QTest::newRow("unlabelled values keep their place beside labelled ones")
            << "text" << QByteArray("5 a:1\n6 a:2\na:3\n7 a:4\n") << QStringList{": 5 6 _ 7", "a: 1 2 3 4"} << 0;
    }
    void reading()
    {
        QFETCH(QString, form);
        QFETCH(QByteArray, pieces);
        QFETCH(QStringList, series);
        QFETCH(int, skipped);
        ValueReader reader{ReceiveLine(formOf(form))};
        PlotValues values;
        // Each piece is a separate read call on the same reader, which is what puts the splits
        // inside lines and line ends to the test.
        for (const QByteArray &piece : pieces.split('|'))
            reader.read(piece.toStdString(), values);
        QCOMPARE(shown(values), series);
        QCOMPARE(values.skippedLines(), std::size_t(skipped));
    }

    // Each value takes the time of the byte that completes it; pieces are
    // "seconds@bytes", apart by "|", a piece's bytes split by "+" into
    // arrivals a second apart.
    void times_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("pieces");
        QTest::addColumn<QList<double>>("times");
        QTest::newRow("bytes, each its own") << "decimal"
                                             << "0@ab+c|5@d" << QList<double>{0, 0, 1, 5};
        // The 2 arrives at second 0, but its line ends at second 3, and that is the time it gets.
        QTest::newRow("a line at its end") << "text"
                                           << "0@1\n2|3@\n"
                                           << QList<double>{0, 3};
        // The end of "1 2" comes with the second arrival, as does all of the next line, so both
        // samples are at second 1.
        QTest::newRow("a line's end in a later arrival") << "text"
                                                         << "0@1 2+\n3\n"
                                                         << QList<double>{1, 1};
        // The first line is complete at second 0 with its CR; the LF a second later neither moves
        // its time nor makes a sample.
        QTest::newRow("CR LF: the CR ends it") << "text"
                                               << "0@1\r+\n2\r\n"
                                               << QList<double>{0, 1};
        // The second piece claims second 2 after second 4, and its sample is held at 4. The search
        // by time relies on times that do not fall.
        QTest::newRow("never before the time before") << "text"
                                                      << "4@1\n|2@2\n"
                                                      << QList<double>{4, 4};
    }
    void times()
    {
        QFETCH(QString, form);
        QFETCH(QString, pieces);
        QFETCH(QList<double>, times);
        ValueReader reader{ReceiveLine(formOf(form))};
        PlotValues values;
        for (const QString &piece : pieces.split('|')) {
            const double seconds = piece.section('@', 0, 0).toDouble();
            std::string bytes;
            Arrivals arrivals;
            const QStringList parts = piece.section('@', 1).split('+');
            for (int k = 0; k < parts.size(); ++k) {
                // The mark takes the offset of the part's first byte, so it has to be set before
                // the part is appended: "ab+c" gives offset 0 at the start second and offset 2 one
                // second later.
                arrivals.mark(bytes.size(), seconds + k);
                bytes += parts[k].toStdString();
            }
            reader.read(bytes, values, arrivals);
        }
        QList<double> got;
        // Times belong to samples, not to series: a line with several numbers adds one time.
        for (std::size_t sample = 0; sample < values.sampleCount(); ++sample)
            got << values.time(sample, PlotAxis::Arrival);
        QCOMPARE(got, times);
    }

    // The samples of a stretch of time, found among times that may repeat,
    // on the arrival's clock and on the board's, whose first number of a
    // line is its time (and no series); a board clock that goes back stands still.
    void sampleFromTime_data()
    {
        QTest::addColumn<int>("axis");
        // How many units of the board's clock make a second; 0 stands for the arrival row, where
        // the board's number plays no part in the result.
        QTest::addColumn<double>("perSecond");
        QTest::newRow("arrival") << int(PlotAxis::Arrival) << 0.0;
        QTest::newRow("board, ms") << int(PlotAxis::BoardMilliseconds) << 1000.0;
        QTest::newRow("board, s") << int(PlotAxis::BoardSeconds) << 1.0;
    }
    void sampleFromTime()
    {
        QFETCH(int, axis);
        QFETCH(double, perSecond);
        const auto on = PlotAxis(axis);
        ValueReader reader{ReceiveLine(DisplayForm::Text)};
        PlotValues values(true);
        // Holds a repeated time, for the search among equals, and a step back from 7.25 to 3 at
        // the end.
        const double seconds[] = {0, 0.5, 0.5, 2, 7.25, 3};
        for (const double at : seconds) {
            Arrivals arrival;
            arrival.mark(0, at);
            // The board's number is sent in its own unit, 7250 for 7.25 s in milliseconds, while
            // the checks below expect seconds on each axis.
            const double board = at * (perSecond != 0 ? perSecond : 1);
            reader.read("t:" + std::to_string(board) + " 1\n", values, arrival);
        }
        QCOMPARE(values.time(4, on), 7.25);
        // The last line said 3, but its sample stays at the 7.25 reached before.
        QCOMPARE(values.time(5, on), 7.25);
        QCOMPARE(values.firstSampleFrom(-1, on), std::size_t(0));
        // Samples 1 and 2 share this time, and the first of them is the answer.
        QCOMPARE(values.firstSampleFrom(0.5, on), std::size_t(1));
        // No sample lies at 0.6, so the next later one is given, sample 3 at second 2.
        QCOMPARE(values.firstSampleFrom(0.6, on), std::size_t(3));
        QCOMPARE(values.firstSampleFrom(7.25, on), std::size_t(4));
        // Past the last time the answer is the sample count, 6, which works as the end of a
        // half-open stretch.
        QCOMPARE(values.firstSampleFrom(8, on), std::size_t(6));
    }

    // A line past the longest taken is skipped as a whole, and the next one read.
    void overlongLine()
    {
        ValueReader reader{ReceiveLine(DisplayForm::Text)};
        PlotValues values;
        // The digits alone fill the allowed length and "2 3" goes beyond it. The 3 must not be
        // read as a number of its own, and the 4 becomes sample 0.
        reader.read(std::string(ValueReader::maximumLineLength, '1') + "2 3\n4\n", values);
        QCOMPARE(shown(values), QStringList{": 4"});
        QCOMPARE(values.skippedLines(), std::size_t(1));
    }

    // Every stretch summed up as counting value by value does, across the
    // levels of groups, with gaps, and kept as bytes until a value is none.
    void summaries_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("firstSample");
        // Values with an index below this are whole numbers from 0 to 255 without gaps; from there
        // on come fractions, negative numbers and gaps.
        QTest::addColumn<int>("bytesUntil");
        QTest::newRow("shorter than a group") << 20 << 0 << 0;
        QTest::newRow("two levels") << 3000 << 0 << 0;
        QTest::newRow("three levels, begun later") << 70000 << 5 << 0;
        QTest::newRow("bytes") << 5000 << 0 << 5000;
        // The change comes in the middle of the series, so stretches that cross it have to join
        // values from both sides.
        QTest::newRow("bytes, then wider") << 40000 << 3 << 33333;
    }
    void summaries()
    {
        QFETCH(int, length);
        QFETCH(int, firstSample);
        QFETCH(int, bytesUntil);
        PlotSeries series(firstSample);
        // The plain copy is indexed by sample number, so the samples before the series begins are
        // filled with NaN.
        std::vector<double> byIndex(firstSample, std::nan(""));
        for (int i = 0; i < length; ++i) {
            // Gaps in runs of various lengths, values up and down.
            if (i >= bytesUntil && (i % 97 < 7 || i % 1500 < 40))
                continue;
            // The first form wraps round, as in 40 * 7 % 256 = 24, and so stays within a byte.
            const double value = i < bytesUntil ? i * 7 % 256 : std::sin(i * 0.37) * 100 + (i % 13);
            series.add(firstSample + i, value);
            // Fills the samples skipped since the last value with NaN, so that the push below
            // lands at index firstSample + i.
            byIndex.resize(firstSample + i, std::nan(""));
            byIndex.push_back(value);
        }
        // Holds even when the run finishes with a gap, since neither side counts samples after the
        // last value.
        QCOMPARE(series.endSample(), byIndex.size());
        const std::size_t end = byIndex.size();
        // Begins with the special cases: a stretch that reaches past the end, and two empty ones.
        std::vector<std::pair<std::size_t, std::size_t>> stretches{{0, end + 10}, {0, 0}, {3, 3}};
        // Both steps grow with the distance, with starts at 0, 1, 2, 3, 5, 7, 10 and so on. That
        // gives short and long stretches at many offsets without trying every pair.
        for (std::size_t from = 0; from < end; from += 1 + from / 3)
            for (std::size_t to = from + 1; to <= end + 1; to += 1 + (to - from) / 2)
                stretches.emplace_back(from, to);
        for (const auto &[from, to] : stretches) {
            const SeriesSummary expected = counted(byIndex, from, to);
            const SeriesSummary got = series.summary(from, to);
            const QByteArray where = QByteArray::number(qulonglong(from)) + ".." + QByteArray::number(qulonglong(to));
            QVERIFY2(got.count == expected.count, where);
            // With no value in the stretch there is no first, last or mean to compare.
            if (!got.count)
                continue;
            // These four are values taken from the series, not results of arithmetic, so they must
            // match exactly.
            QVERIFY2(got.first == expected.first && got.last == expected.last, where);
            QVERIFY2(got.minimum == expected.minimum && got.maximum == expected.maximum, where);
            // The mean may differ in its last digits, because adding in groups rounds differently
            // from adding one by one. The 1 in the bound keeps it usable when the mean is close to
            // 0.
            QVERIFY2(std::abs(got.mean() - expected.mean()) < 1e-9 * (1 + std::abs(expected.mean())), where);
        }
    }

    // The statistics of finite values are theirs, also where their sum
    // passes the largest double; many values reach the levels of groups.
    void statistics_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("repeat");
        QTest::addColumn<double>("mean");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::newRow("small numbers") << QByteArray("1\n2\n6\n") << 1 << 3.0 << 1.0 << 6.0;
        // Two of these values already add up to infinity, so the mean cannot come from a plain sum
        // divided by the count.
        QTest::newRow("the largest double, often")
            << QByteArray("1.7976931348623157e308\n") << 5000 << 1.7976931348623157e308 << 1.7976931348623157e308
            << 1.7976931348623157e308;
        // The first two add up to 3e308, past the largest double, though the mean of the three is
        // just 0.5e308.
        QTest::newRow("both ends") << QByteArray("1.5e308\n1.5e308\n-1.5e308\n") << 1000 << 0.5e308 << -1.5e308
                                   << 1.5e308;
        QTest::newRow("the smallest steps") << QByteArray("1e-300\n3e-300\n") << 2000 << 2e-300 << 1e-300 << 3e-300;
    }
    void statistics()
    {
        QFETCH(QByteArray, lines);
        QFETCH(int, repeat);
        QFETCH(double, mean);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        ValueReader reader{ReceiveLine(DisplayForm::Text)};
        PlotValues values;
        for (int i = 0; i < repeat; ++i)
            reader.read(lines.toStdString(), values);
        const SeriesSummary all = values.series().at(0).summary(0, values.sampleCount());
        QVERIFY2(std::isfinite(all.mean()), qPrintable(QString::number(all.mean())));
        // The bound is purely relative, as a fixed one would accept nearly any result for means
        // around 1e-300.
        QVERIFY2(std::abs(all.mean() - mean) <= 1e-12 * std::abs(mean), qPrintable(QString::number(all.mean())));
        QCOMPARE(all.minimum, minimum);
        QCOMPARE(all.maximum, maximum);
    }

    void clear()
    {
        ValueReader reader{ReceiveLine(DisplayForm::Text)};
        PlotValues values;
        // Leaves one sample, one series and one skipped line, so each of the three checks below
        // has something that must have been reset.
        reader.read("a:1\nx\n", values);
        values.clear();
        QCOMPARE(values.sampleCount(), std::size_t(0));
        QVERIFY(values.series().empty());
        QCOMPARE(values.skippedLines(), std::size_t(0));
    }
};

QTEST_MAIN(TestPlotValues)
#include "test_plotvalues.moc"
