// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What one picture of the page "Verlauf" costs, by how many values it shows:
// reading the bytes, laying out the picture (a summary per pixel column) over
// the values' numbers and over their times (a thousand a second) and painting
// it at the page's least size or at the size given (a maximised window's, say),
// in byte runs and in text runs of two series.
// Usage: bench_plot [frames] [WIDTHxHEIGHT]
#include "core/values/plotvalues.h"
#include "core/values/valuereader.h"
#include "gui/plot/plotscene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <cstdio>
#include <string>

namespace {

// The size of the picture on the page at the window's least size.
const QSize leastPageSize(705, 258);

double milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    QSize pageSize = leastPageSize;
    if (argc > 2) {
        const QStringList given = QString::fromLocal8Bit(argv[2]).split(QLatin1Char('x'));
        if (given.size() == 2 && given[0].toInt() > 0 && given[1].toInt() > 0)
            pageSize = QSize(given[0].toInt(), given[1].toInt());
    }
    std::printf("picture %d x %d\n", pageSize.width(), pageSize.height());
    QFont font;
    font.setFamilies({"Liberation Sans", "DejaVu Sans"});
    font.setPixelSize(11);
    QImage image(pageSize, QImage::Format_RGB32);

    std::printf("%-6s %10s %14s %12s %16s %12s\n", "run", "values", "read ns/value", "layout ms", "over time ms",
                "paint ms");
    for (const bool text : {false, true}) {
        for (const std::size_t count : {300u, 1'000u, 10'000u, 100'000u, 1'000'000u}) {
            std::string bytes;
            brennwerk::Arrivals arrivals;
            for (std::size_t i = 0; i < count; ++i) {
                arrivals.mark(bytes.size(), double(i) / 1000);
                if (text)
                    bytes += "T:" + std::to_string(20 + i % 70 / 10.0) + " p:" + std::to_string(1000 + i * 37 % 50)
                        + "\r\n";
                else
                    bytes += char(i * 7 % 256);
            }
            brennwerk::PlotValues values;
            brennwerk::ValueReader reader{
                brennwerk::ReceiveLine(text ? brennwerk::DisplayForm::Text : brennwerk::DisplayForm::Hex)};
            QElapsedTimer timer;
            timer.start();
            reader.read(bytes, values, arrivals);
            const double read = double(timer.nsecsElapsed()) / double(count);

            const PlotShown shown{0, values.sampleCount(), !text, false};
            PlotShown overTime = shown;
            overTime.axis = brennwerk::PlotAxis::Arrival;
            double layout = 0;
            double layoutOverTime = 0;
            double paint = 0;
            for (int frame = 0; frame < frames; ++frame) {
                timer.restart();
                drawPlot(values, overTime, pageSize, font);
                layoutOverTime += milliseconds(timer);
                timer.restart();
                const PlotScene scene = drawPlot(values, shown, pageSize, font);
                layout += milliseconds(timer);
                timer.restart();
                QPainter painter(&image);
                paintScene(painter, scene);
                painter.end();
                paint += milliseconds(timer);
            }
            std::printf("%-6s %10zu %14.1f %12.2f %16.2f %12.2f\n", text ? "text" : "bytes", count, read,
                        layout / frames, layoutOverTime / frames, paint / frames);
        }
    }
    return 0;
}
