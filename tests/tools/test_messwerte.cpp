// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The example messwerte.hex on the simulated chip, its lines read as the page
// "Verlauf" reads them over the board's clock.

#include "core/values/plotvalues.h"
#include "core/values/terminalformat.h"
#include "core/values/valuereader.h"
#include "support/rawline.h"
#include "support/simprocess.h"

#include <QTest>

#include <cmath>

using namespace brennwerk;

namespace {

// What the program sends at line n: 100 + 100 sin(2 pi n / 64), rounded, and a
// triangle from 0 to 50 and back.
double sine(long line)
{
    constexpr double pi = 3.14159265358979323846;
    return std::round(100 + 100 * std::sin(2 * pi * double(line % 64) / 64));
}
double triangle(long line)
{
    const long phase = line % 100;
    return double(phase <= 50 ? phase : 100 - phase);
}

double valueAt(const PlotSeries &series, std::size_t sample)
{
    return series.summary(sample, sample + 1).first;
}

} // namespace

class TestMesswerte : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (!SimProcess::built())
            QSKIP("brennwerk-sim and the AVR firmware were not built");
    }

    void linesGiveTheBoardsTimeAndItsValues()
    {
        SimProcess sim;
        QVERIFY2(sim.start({"--program", SimProcess::firmware("messwerte.hex")}), qPrintable(sim.errorString()));
        RawLine line;
        QVERIFY(line.open(sim.devicePath()));
        QByteArray bytes = line.read(1 << 20, 1500);
        const double chipCycles = sim.value("stats", "cycles");
        // A line begun before the line was opened is not whole.
        bytes.remove(0, bytes.indexOf('\n') + 1);

        ValueReader reader{ReceiveLine(DisplayForm::Text)};
        PlotValues values(true);
        reader.read(std::string_view(bytes.constData(), std::size_t(bytes.size())), values);
        QVERIFY2(values.sampleCount() >= 8, bytes.constData());
        QCOMPARE(values.skippedLines(), std::size_t(0));
        QCOMPARE(values.series().size(), std::size_t(3));
        QCOMPARE(values.series()[0].label(), std::string("ms"));
        QCOMPARE(values.series()[1].label(), std::string("sinus"));
        QCOMPARE(values.series()[2].label(), std::string("dreieck"));

        // A line every 100 ms of the board's clock, its values those of its number.
        const long first = std::lround(values.time(0, PlotAxis::BoardMilliseconds) * 1000) / 100;
        for (std::size_t sample = 0; sample < values.sampleCount(); ++sample) {
            const long lineNumber = first + long(sample);
            QCOMPARE(values.time(sample, PlotAxis::BoardMilliseconds), lineNumber / 10.0);
            QCOMPARE(valueAt(values.series()[1], sample), sine(lineNumber));
            QCOMPARE(valueAt(values.series()[2], sample), triangle(lineNumber));
        }
        // The time is the chip's: Timer1 counts a millisecond in 1000 of its
        // cycles, whatever its calibration makes of them in seconds. The last
        // line came less than a line's period before the chip was asked.
        const double lastMilliseconds = values.time(values.sampleCount() - 1, PlotAxis::BoardMilliseconds) * 1000;
        QVERIFY2(lastMilliseconds <= chipCycles / 1000 && lastMilliseconds > chipCycles / 1000 - 200,
                 qPrintable(QString("last line at %1 ms, chip at %2 cycles").arg(lastMilliseconds).arg(chipCycles)));
    }
};

QTEST_GUILESS_MAIN(TestMesswerte)
#include "test_messwerte.moc"
