// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/plot/plotscene.h"

#include "gui/plot/plotnumbers.h"
#include "gui/plot/plotpointer.h"
#include "gui/plot/timescale.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

namespace {

const QColor background(Qt::white);
const QColor ink(Qt::black);
const QColor grid(0xdd, 0xdd, 0xdd);
const QColor faint(0x60, 0x60, 0x60);
// Apart for most eyes, also in a grey print.
const QColor palette[]
    = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
       QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b), QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf)};

constexpr qreal statisticsWidth = 186;
constexpr qreal gap = 6;
// Times of arrival come in bunches up to the line's report (50 ms) apart: a
// shorter pause cannot be told from that.
constexpr double shortestPause = 0.15;

QString value(double number)
{
    return germanNumbers().toString(number, 'g', 7);
}

QString count(std::size_t number)
{
    return germanNumbers().toString(qulonglong(number));
}

// A sample's number as people count: from 1.
QString sampleNumber(std::size_t index)
{
    return count(index + 1);
}

// A scale from low to high with ticks at the multiples of step between them.
// It may span more than a double holds (-1e308 to 1e308), so distances are
// taken in halves.
struct Scale {
    double low;
    double high;
    double step;

    // Where a value lies in the area, kept inside it.
    qreal y(double value, const QRectF &area) const
    {
        const double part = (value / 2 - low / 2) / (high / 2 - low / 2);
        return std::clamp(area.bottom() - part * area.height(), area.top(), area.bottom());
    }

    std::vector<double> ticks() const
    {
        // Multiples of the step, the ends taken when within rounding of one.
        const double tolerance = step * 0.5e-6;
        double k = std::round(low / step);
        if (k * step / 2 - low / 2 < -tolerance)
            ++k;
        std::vector<double> values;
        for (; k * step / 2 - high / 2 <= tolerance; ++k)
            values.push_back(k == 0 ? 0 : k * step);
        return values;
    }

    // With the decimals the step needs; in powers of ten past seven digits or below a millionth.
    QString label(double tick) const
    {
        if (std::max(std::abs(low), std::abs(high)) >= 1e7 || step < 1e-6)
            return germanNumbers().toString(tick, 'g', 6);
        return germanNumbers().toString(tick, 'f', std::max(0, int(-std::floor(std::log10(step) + 1e-9))));
    }
};

Scale valueScale(const std::vector<ShownSeries> &series, const PlotShown &shown)
{
    if (shown.bytes && !shown.fitScale)
        return {0, 255, 50};
    const std::optional<ValueRange> fixed = shown.bytes ? std::nullopt : shown.fixedScale;
    double low = fixed ? std::min(fixed->least, fixed->greatest) : 0;
    double high = fixed ? std::max(fixed->least, fixed->greatest) : 0;
    bool any = fixed.has_value();
    for (const ShownSeries &one : series) {
        if (fixed || !one.summary.count)
            continue;
        low = any ? std::min(low, one.summary.minimum) : one.summary.minimum;
        high = any ? std::max(high, one.summary.maximum) : one.summary.maximum;
        any = true;
    }
    if (!any)
        return {0, 1, 0.2};
    constexpr double largest = std::numeric_limits<double>::max();
    const bool degenerate = high / 2 - low / 2 < 0.5e-9 * std::max(1.0, std::abs(high));
    if (degenerate) {
        const double margin = std::max(1.0, std::abs(high) * 0.1);
        low = std::max(low - margin, -largest);
        high = std::min(high + margin, largest);
    }
    const double halfSpan = high / 2 - low / 2;
    // Five steps where the step is a double, else two.
    double step = niceStep(halfSpan / 2.5);
    if (!std::isfinite(step))
        step = niceStep(halfSpan);
    // A scale the user fixed keeps its ends.
    if (fixed && !degenerate)
        return {low, high, step};
    // The ends on ticks, where a double holds them.
    const double tickBelow = std::floor(low / step) * step;
    const double tickAbove = std::ceil(high / step) * step;
    return {std::isfinite(tickBelow) ? tickBelow : low, std::isfinite(tickAbove) ? tickAbove : high, step};
}

QFont boldOf(QFont font)
{
    font.setBold(true);
    return font;
}

// Adds shapes to a scene and measures texts in its font.
class SceneBuilder {
public:
    explicit SceneBuilder(PlotScene &scene)
        : m_scene(scene)
        , m_metrics(scene.font)
        , m_boldMetrics(boldOf(scene.font))
    {
    }

    void box(const QRectF &rect, const QColor &fill) { m_scene.shapes.emplace_back(PlotScene::Box{rect, fill}); }
    void text(QPointF at, const QString &text, const QColor &colour,
              PlotScene::Text::Anchor anchor = PlotScene::Text::Anchor::Start, bool bold = false)
    {
        m_scene.shapes.emplace_back(PlotScene::Text{at, text, colour, anchor, bold});
    }
    void line(QPointF from, QPointF to, const QColor &colour)
    {
        m_scene.shapes.emplace_back(PlotScene::Line{from, to, colour});
    }
    qreal width(const QString &text) const { return m_metrics.horizontalAdvance(text); }
    // A bold text shortened at its end to the width.
    QString elidedBold(const QString &text, qreal width) const
    {
        return m_boldMetrics.elidedText(text, Qt::ElideRight, width);
    }
    qreal lineHeight() const { return m_metrics.height(); }
    qreal ascent() const { return m_metrics.ascent(); }

private:
    PlotScene &m_scene;
    QFontMetricsF m_metrics;
    QFontMetricsF m_boldMetrics;
};

} // namespace

std::pair<double, double> shownTimes(const brennwerk::PlotValues &values, const PlotShown &shown)
{
    const double from = values.time(shown.first, shown.axis);
    double to = std::max(values.time(shown.first + shown.count - 1, shown.axis), from + 1e-3);
    if (!(to > from))
        to = std::nextafter(from, std::numeric_limits<double>::infinity());
    return {from, to};
}

namespace {

// Where the shown samples lie across the area: by number, or by time from
// the first shown sample's to the last one's.
struct Across {
    const brennwerk::PlotValues &values;
    const PlotShown &shown;
    QRectF area;
    double from = 0;
    double to = 1;
    // On a time axis, a step between neighbouring samples longer than this
    // is a pause: the line ends before it.
    double pause = 0;

    Across(const brennwerk::PlotValues &plotValues, const PlotShown &plotShown, const QRectF &plotArea)
        : values(plotValues)
        , shown(plotShown)
        , area(plotArea)
    {
        if (!overTime(shown.axis) || !shown.count)
            return;
        std::tie(from, to) = shownTimes(values, shown);
        const double meanStep = shown.count > 1 ? (to - from) / double(shown.count - 1) : 0;
        pause = std::max(3 * meanStep, shortestPause);
    }

    qreal xOfTime(double seconds) const { return area.left() + (seconds - from) / (to - from) * area.width(); }
    qreal xOfSample(std::size_t sample) const
    {
        if (overTime(shown.axis))
            return xOfTime(values.time(sample, shown.axis));
        return area.left() + (qreal(sample - shown.first) + 0.5) * area.width() / qreal(shown.count);
    }
    // The shown samples in pixel column `column` of `columns`.
    std::pair<std::size_t, std::size_t> samplesOf(std::size_t column, std::size_t columns) const
    {
        const std::size_t end = shown.first + shown.count;
        if (!overTime(shown.axis))
            return {shown.first + column * shown.count / columns, shown.first + (column + 1) * shown.count / columns};
        const auto at = [&](std::size_t edge) {
            if (edge == 0)
                return shown.first;
            if (edge == columns)
                return end;
            const double seconds = from + (to - from) * double(edge) / double(columns);
            return std::clamp(values.firstSampleFrom(seconds, shown.axis), shown.first, end);
        };
        return {at(column), at(column + 1)};
    }
    // A pause in time lies just before the sample.
    bool pauseBefore(std::size_t sample) const
    {
        return overTime(shown.axis) && sample > shown.first
            && values.time(sample, shown.axis) - values.time(sample - 1, shown.axis) > pause;
    }
};

// A line through the series' samples that costs the pixel columns' count,
// not the samples': where there are fewer samples than columns, a path
// through each; else one upright stroke per column from the least to the
// greatest of its values, reaching the column before's last value. A gap
// or a pause in time ends the line.
void drawSeries(const brennwerk::PlotSeries &series, const QColor &colour, const Across &across, const Scale &scale,
                PlotScene &scene)
{
    const PlotShown &shown = across.shown;
    const QRectF &area = across.area;
    const auto pixelColumns = std::size_t(std::max(1.0, area.width()));
    constexpr qreal halfWidth = PlotScene::lineWidth / 2;
    QPolygonF points;
    PlotScene::Strokes strokes{{}, colour};
    std::optional<double> before;
    const auto endLine = [&] {
        if (points.size() == 1)
            points << points.constFirst() + QPointF(0.5, 0);
        if (!points.isEmpty())
            scene.shapes.emplace_back(PlotScene::Path{points, colour});
        points.clear();
        before.reset();
    };
    if (shown.count < pixelColumns) {
        for (std::size_t sample = shown.first; sample < shown.first + shown.count; ++sample) {
            const brennwerk::SeriesSummary part = series.summary(sample, sample + 1);
            if (!part.count || across.pauseBefore(sample))
                endLine();
            if (part.count)
                points << QPointF(across.xOfSample(sample), scale.y(part.first, area));
        }
    } else {
        for (std::size_t column = 0; column < pixelColumns; ++column) {
            const auto [from, to] = across.samplesOf(column, pixelColumns);
            // Over time a column may hold no sample, and the line goes on past it.
            if (from == to)
                continue;
            const brennwerk::SeriesSummary part = series.summary(from, to);
            if (!part.count || across.pauseBefore(from))
                endLine();
            if (!part.count)
                continue;
            const qreal x = area.left() + (qreal(column) + 0.5) * area.width() / qreal(pixelColumns);
            const double low = before ? std::min(part.minimum, *before) : part.minimum;
            const double high = before ? std::max(part.maximum, *before) : part.maximum;
            strokes.lines.emplace_back(x, scale.y(high, area) - halfWidth, x, scale.y(low, area) + halfWidth);
            before = part.last;
        }
    }
    endLine();
    if (!strokes.lines.empty())
        scene.shapes.emplace_back(std::move(strokes));
}

// "Letzter … · Mittel …" on one line where it fits the legend, else each on a line of its own.
QStringList pairedLines(const SceneBuilder &draw, const QString &one, const QString &other, qreal width)
{
    const QString both = one + QStringLiteral(" · ") + other;
    if (draw.width(both) <= width)
        return {both};
    return {one, other};
}

// Where the pointer is: the sample's place, then each series' value there,
// above the closing lines; the lines it took.
int drawPointed(SceneBuilder &draw, const std::vector<ShownSeries> &series, const brennwerk::PlotValues &values,
                const PlotShown &shown, std::size_t sample, qreal left, qreal bottom)
{
    // A few values at most: the legend above names the series by colour.
    constexpr std::size_t mostValues = 4;
    constexpr qreal indent = 14;
    const QStringList place = pointedPlace(values, shown, sample);
    const std::size_t valueLines = std::min(series.size(), mostValues);
    const int lines = int(place.size() + valueLines);
    qreal y = bottom - lines * draw.lineHeight() + draw.ascent();
    for (const QString &line : place) {
        draw.text({left, y}, line, ink, PlotScene::Text::Anchor::Start, line == place.constFirst());
        y += draw.lineHeight();
    }
    for (std::size_t k = 0; k < valueLines; ++k) {
        draw.box(QRectF(left, y - draw.ascent() + 2, 10, 10), series[k].colour);
        const QString shownValue = k + 1 == mostValues && series.size() > mostValues
            ? QStringLiteral("…")
            : pointedValue(*series[k].series, sample);
        draw.text({left + indent, y}, shownValue, ink);
        y += draw.lineHeight();
    }
    return lines;
}

void drawStatistics(SceneBuilder &draw, const std::vector<ShownSeries> &series, const brennwerk::PlotValues &values,
                    const PlotShown &shown, std::optional<std::size_t> pointed, qreal left, qreal top, qreal bottom)
{
    const qreal step = draw.lineHeight();
    constexpr qreal indent = 14;
    const qreal width = statisticsWidth - 2 * gap - indent;
    qreal y = top + draw.ascent();
    // The closing lines below the series, and the pointer's above them.
    const int closing = shown.bytes ? 2 : 3;
    const int pointedLines
        = pointed ? drawPointed(draw, series, values, shown, *pointed, left, bottom - closing * step - gap) : 0;
    const qreal seriesBottom = bottom - closing * step - gap - (pointed ? pointedLines * step + gap : 0);
    for (std::size_t k = 0; k < series.size(); ++k) {
        const ShownSeries &one = series[k];
        const brennwerk::SeriesSummary &summary = one.summary;
        QStringList lines{QStringLiteral("keine Werte im Bild")};
        if (summary.count) {
            lines = pairedLines(draw, QStringLiteral("Letzter %1").arg(value(summary.last)),
                                QStringLiteral("Mittel %1").arg(value(summary.mean())), width);
            lines << pairedLines(draw, QStringLiteral("Min %1").arg(value(summary.minimum)),
                                 QStringLiteral("Max %1").arg(value(summary.maximum)), width);
        }
        if (y + qreal(lines.size() + 1) * step > seriesBottom && k + 1 < series.size()) {
            draw.text({left, y}, QStringLiteral("… %1 weitere Reihen").arg(series.size() - k), faint);
            break;
        }
        draw.box(QRectF(left, y - draw.ascent() + 2, 10, 10), one.colour);
        draw.text({left + indent, y}, draw.elidedBold(one.name, width), ink, PlotScene::Text::Anchor::Start, true);
        for (const QString &line : lines) {
            y += step;
            draw.text({left + indent, y}, line, summary.count ? ink : faint);
        }
        y += step + gap;
    }
    y = bottom - closing * step + draw.ascent();
    if (shown.count) {
        const QString shownNumbers = QStringLiteral("Nr. %1 bis %2");
        draw.text({left, y}, shownNumbers.arg(sampleNumber(shown.first), sampleNumber(shown.first + shown.count - 1)),
                  faint);
    }
    y += step;
    draw.text({left, y}, QStringLiteral("von %1 Werten").arg(count(shownTotal(values, shown))), faint);
    if (!shown.bytes)
        draw.text({left, y + step}, QStringLiteral("Zeilen ohne Zahl: %1").arg(count(values.skippedLines())), faint);
}

// The series the picture draws: while held, none that began later.
std::vector<ShownSeries> drawnSeries(const brennwerk::PlotValues &values, const PlotShown &shown)
{
    std::vector<ShownSeries> series = shownSeries(values, shown);
    const std::size_t total = shownTotal(values, shown);
    std::erase_if(series, [total](const ShownSeries &one) { return one.series->firstSample() >= total; });
    return series;
}

} // namespace

std::size_t shownTotal(const brennwerk::PlotValues &values, const PlotShown &shown)
{
    return std::min(shown.heldTotal.value_or(values.sampleCount()), values.sampleCount());
}

std::vector<ShownSeries> shownSeries(const brennwerk::PlotValues &values, const PlotShown &shown)
{
    std::vector<ShownSeries> series;
    const std::size_t count = values.series().size();
    for (std::size_t k = boardClock(shown.axis) ? 1 : 0; k < count; ++k) {
        const brennwerk::PlotSeries &one = values.series()[k];
        QString name = QString::fromStdString(one.label());
        if (name.isEmpty())
            name = shown.bytes ? QStringLiteral("Bytes") : QStringLiteral("Wert %1").arg(k + 1);
        series.push_back({&one, name, palette[series.size() % std::size(palette)],
                          one.summary(shown.first, shown.first + shown.count)});
    }
    return series;
}

QString describe(const brennwerk::PlotValues &values, const PlotShown &shown, std::optional<std::size_t> pointed)
{
    const std::size_t total = shownTotal(values, shown);
    if (!total)
        return QStringLiteral("Noch keine Werte.");
    QStringList parts;
    if (shown.heldTotal)
        parts << QStringLiteral("Angehalten.");
    parts << QStringLiteral("Im Bild die Werte Nr. %1 bis %2 von %3.")
                 .arg(sampleNumber(shown.first), sampleNumber(shown.first + shown.count - 1), count(total));
    if (overTime(shown.axis) && shown.count) {
        parts << QStringLiteral("Zeit %1 bis %2 s.")
                     .arg(germanNumbers().toString(values.time(shown.first, shown.axis), 'f', 3),
                          germanNumbers().toString(values.time(shown.first + shown.count - 1, shown.axis), 'f', 3));
    }
    const std::vector<ShownSeries> series = drawnSeries(values, shown);
    for (const ShownSeries &one : series) {
        const auto &summary = one.summary;
        if (!summary.count) {
            parts << QStringLiteral("%1: keine Werte im Bild.").arg(one.name);
            continue;
        }
        parts << QStringLiteral("%1: %2 Werte, letzter %3, kleinster %4, größter %5, Mittel %6.")
                     .arg(one.name, count(summary.count), value(summary.last), value(summary.minimum),
                          value(summary.maximum), value(summary.mean()));
    }
    if (!shown.bytes && values.skippedLines())
        parts << QStringLiteral("Zeilen ohne Zahl: %1.").arg(count(values.skippedLines()));
    if (pointed) {
        QStringList at = pointedPlace(values, shown, *pointed);
        for (const ShownSeries &one : series)
            at << QStringLiteral("%1 %2").arg(one.name, pointedValue(*one.series, *pointed));
        parts << at.join(QStringLiteral(", ")) + QLatin1Char('.');
    }
    return parts.join(' ');
}

PlotScene drawPlot(const brennwerk::PlotValues &values, const PlotShown &shown, QSize size, const QFont &font,
                   std::optional<qreal> pointerX)
{
    using Anchor = PlotScene::Text::Anchor;
    PlotScene scene{size, font, {}, {}};
    SceneBuilder draw(scene);
    const std::vector<ShownSeries> series = drawnSeries(values, shown);
    const Scale scale = valueScale(series, shown);
    const std::vector<double> ticks = scale.ticks();

    // Over time the scale of times and its form are known before the area
    // is: a first guess of the step tells the labels' width.
    const bool timeAxis = overTime(shown.axis) && shown.count;
    const auto [firstTime, lastTime] = timeAxis ? shownTimes(values, shown) : std::pair<double, double>(0, 1);
    const double timeSpan = lastTime - firstTime;
    const double largestTime = std::max(std::abs(firstTime), std::abs(lastTime));
    const qreal estimatedWidth = size.width() - statisticsWidth - 60;
    TimeScale times
        = TimeScale::fitting(timeSpan * draw.width(QStringLiteral("0:00:00")) / estimatedWidth, largestTime);
    times = TimeScale::fitting(timeSpan * (draw.width(times.label(lastTime)) + 3 * gap) / estimatedWidth, largestTime);
    const QString axisName = overTime(shown.axis) ? QStringLiteral("Zeit (%1)").arg(times.unit) : QStringLiteral("Nr.");

    const QFontMetricsF boldMetrics(boldOf(font));
    qreal labelWidth = std::max(boldMetrics.horizontalAdvance(QStringLiteral("Wert")),
                                boldMetrics.horizontalAdvance(axisName) - gap);
    for (const double tick : ticks)
        labelWidth = std::max(labelWidth, draw.width(scale.label(tick)));
    const qreal line = draw.lineHeight();
    const qreal right = size.width() - statisticsWidth - gap;
    // On whole pixels, so the axes are sharp.
    scene.plotArea = QRectF(QPointF(std::ceil(labelWidth + 2 * gap), std::ceil(line + gap)),
                            QPointF(std::floor(right), std::floor(size.height() - line - 2 * gap)));
    const QRectF area = scene.plotArea;
    const Across across(values, shown, area);

    draw.box(QRectF(QPointF(0, 0), QSizeF(size)), background);
    // The value scale: grid, ticks and their values; its name above.
    for (const double tick : ticks) {
        const qreal y = scale.y(tick, area);
        draw.line({area.left(), y}, {area.right(), y}, grid);
        draw.line({area.left() - 4, y}, {area.left(), y}, ink);
        draw.text({area.left() - gap, y + draw.ascent() / 2 - 1}, scale.label(tick), ink, Anchor::End);
    }
    draw.text({area.left() - gap, draw.ascent() + 1}, QStringLiteral("Wert"), ink, Anchor::End, true);

    // The sample numbers or times below, as far apart as their texts need.
    // A label at an end of the axis that would run into the axis's name or the legend is left out.
    const auto xTick = [&](qreal x, const QString &label) {
        draw.line({x, area.bottom()}, {x, area.bottom() + 4}, ink);
        const qreal half = draw.width(label) / 2;
        if (x - half >= area.left() - gap + 2 && x + half <= area.right() + gap)
            draw.text({x, area.bottom() + 4 + draw.ascent()}, label, ink, Anchor::Middle);
    };
    if (timeAxis) {
        // Counted, not stepped: far from zero a step may be below a double's.
        const double firstTick = std::ceil(firstTime / times.step - 1e-9);
        const double steps = std::floor(lastTime / times.step + 1e-9) - firstTick;
        for (int k = 0; k <= steps && k <= 100; ++k) {
            const double tick = (firstTick + k) * times.step;
            if (tick >= firstTime - times.step * 1e-6 && tick <= lastTime + times.step * 1e-6)
                xTick(across.xOfTime(tick), times.label(tick));
        }
    } else if (shown.count) {
        const qreal widest = draw.width(sampleNumber(shown.first + shown.count)) + 3 * gap;
        const double step = niceStep(std::max(1.0, double(shown.count) * widest / area.width()));
        const auto stepCount = std::size_t(step);
        // Numbers from 1: the first multiple of the step at or after the first shown.
        for (std::size_t number = (shown.first + stepCount) / stepCount * stepCount;
             number <= shown.first + shown.count; number += stepCount)
            xTick(across.xOfSample(number - 1), count(number));
    }
    draw.text({area.left() - gap, area.bottom() + 4 + draw.ascent()}, axisName, ink, Anchor::End, true);

    for (const ShownSeries &one : series) {
        if (shown.count)
            drawSeries(*one.series, one.colour, across, scale, scene);
    }

    // The sample under the pointer: a line through it, a mark on each value.
    const std::optional<std::size_t> pointed
        = pointerX ? pointedSample(values, shown, area, *pointerX) : std::optional<std::size_t>();
    if (pointed) {
        const qreal x = across.xOfSample(*pointed);
        draw.line({x, area.top()}, {x, area.bottom()}, faint);
        for (const ShownSeries &one : series) {
            const brennwerk::SeriesSummary there = one.series->summary(*pointed, *pointed + 1);
            if (there.count)
                draw.box(QRectF(x - 3, scale.y(there.first, area) - 3, 6, 6), one.colour);
        }
    }

    draw.line(area.bottomLeft(), area.topLeft(), ink);
    draw.line(area.bottomLeft(), area.bottomRight(), ink);
    if (!shownTotal(values, shown)) {
        const QString hint = QStringLiteral("Noch keine Werte: „Empfang starten“ auf der Seite „Terminal“");
        draw.text(area.center(), hint, faint, Anchor::Middle);
    }
    drawStatistics(draw, series, values, shown, pointed, right + 2 * gap, area.top(), size.height() - gap);
    return scene;
}

void paintScene(QPainter &painter, const PlotScene &scene)
{
    using Anchor = PlotScene::Text::Anchor;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QFont bold = boldOf(scene.font);
    for (const PlotScene::Shape &shape : scene.shapes) {
        if (const auto *box = std::get_if<PlotScene::Box>(&shape)) {
            painter.fillRect(box->rect, box->fill);
        } else if (const auto *line = std::get_if<PlotScene::Line>(&shape)) {
            painter.setPen(QPen(line->colour, 1));
            painter.drawLine(line->from, line->to);
        } else if (const auto *strokes = std::get_if<PlotScene::Strokes>(&shape)) {
            for (const QLineF &stroke : strokes->lines) {
                painter.fillRect(QRectF(stroke.x1() - PlotScene::lineWidth / 2, stroke.y1(), PlotScene::lineWidth,
                                        stroke.y2() - stroke.y1()),
                                 strokes->colour);
            }
        } else if (const auto *path = std::get_if<PlotScene::Path>(&shape)) {
            painter.setPen(QPen(path->colour, PlotScene::lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setRenderHint(QPainter::Antialiasing, true);
            // Segment by segment, their round caps making the joins: one
            // polyline of a thousand jumps across the scale is stroked as
            // one outline that crosses itself everywhere, and filling that
            // took half a second on a maximised window.
            QVarLengthArray<QLineF, 256> segments;
            for (qsizetype k = 1; k < path->points.size(); ++k)
                segments.append(QLineF(path->points[k - 1], path->points[k]));
            painter.drawLines(segments.constData(), int(segments.size()));
            painter.setRenderHint(QPainter::Antialiasing, false);
        } else if (const auto *text = std::get_if<PlotScene::Text>(&shape)) {
            painter.setFont(text->bold ? bold : scene.font);
            painter.setPen(text->colour);
            const qreal width = QFontMetricsF(painter.font()).horizontalAdvance(text->text);
            const qreal shift = text->anchor == Anchor::End ? width : text->anchor == Anchor::Middle ? width / 2 : 0;
            painter.drawText(text->at - QPointF(shift, 0), text->text);
        }
    }
    painter.restore();
}
