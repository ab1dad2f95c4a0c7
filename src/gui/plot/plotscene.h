// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/values/plotseries.h"
#include "core/values/plotvalues.h"

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <cstddef>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

class QPainter;

struct ValueRange {
    double least = 0;
    double greatest = 0;
};

// Which samples the picture shows, and how.
struct PlotShown {
    std::size_t first = 0;
    std::size_t count = 0;
    // The values are bytes of a number run; without fitScale their scale is 0 to 255.
    bool bytes = true;
    bool fitScale = false;
    // Over time, the shown samples are drawn where their times put them.
    brennwerk::PlotAxis axis = brennwerk::PlotAxis::Number;
    // Of text values: the scale from least to greatest instead of fitted to them.
    std::optional<ValueRange> fixedScale = std::nullopt;
    // Held: the picture is of the first this many samples, as if no more had come.
    std::optional<std::size_t> heldTotal = std::nullopt;
};

// The samples the picture knows of: all, or those it was held at.
std::size_t shownTotal(const brennwerk::PlotValues &values, const PlotShown &shown);
// The times of the first and the last shown sample, apart by at least a
// millisecond or, where that is below a double's step, by one step.
std::pair<double, double> shownTimes(const brennwerk::PlotValues &values, const PlotShown &shown);

// A series as the picture shows it: its name, colour and what the shown
// samples hold of it. On the board's clock its first series is the time.
struct ShownSeries {
    const brennwerk::PlotSeries *series;
    QString name;
    QColor colour;
    brennwerk::SeriesSummary summary;
};

std::vector<ShownSeries> shownSeries(const brennwerk::PlotValues &values, const PlotShown &shown);
// For a screen reader: what the picture shows, series by series, and the
// values of the sample under the pointer.
QString describe(const brennwerk::PlotValues &values, const PlotShown &shown,
                 std::optional<std::size_t> pointed = std::nullopt);

// The picture of the values as shapes in the order they are drawn, in pixels
// from the top left: one drawing for the screen, the PNG and the SVG alike.
struct PlotScene {
    struct Box {
        QRectF rect;
        QColor fill;
    };
    struct Line {
        QPointF from;
        QPointF to;
        QColor colour;
    };
    // An open line through the points.
    struct Path {
        QPolygonF points;
        QColor colour;
    };
    // Upright strokes of the line's width, each from its top end to its bottom end.
    struct Strokes {
        std::vector<QLineF> lines;
        QColor colour;
    };
    // At: the left end, right end or middle of the text's base line.
    struct Text {
        enum class Anchor { Start, End, Middle };
        QPointF at;
        QString text;
        QColor colour;
        Anchor anchor = Anchor::Start;
        bool bold = false;
    };
    using Shape = std::variant<Box, Line, Path, Strokes, Text>;
    // Of a path: two pixels cover at least one pixel fully in every column,
    // so the line shows its own colour wherever it goes.
    static constexpr qreal lineWidth = 2;

    QSize size;
    QFont font;
    // Where the values are drawn; the axes run along its left and bottom edges.
    QRectF plotArea;
    std::vector<Shape> shapes;
};

// The picture at this size, its texts in this font; with the pointer at
// pointerX, the sample under it marked and its values beside the picture.
PlotScene drawPlot(const brennwerk::PlotValues &values, const PlotShown &shown, QSize size, const QFont &font,
                   std::optional<qreal> pointerX = std::nullopt);
void paintScene(QPainter &painter, const PlotScene &scene);
