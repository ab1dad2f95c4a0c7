// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/plot/plotsvg.h"

#include "gui/plot/plotscene.h"

#include <QXmlStreamWriter>
#include <cmath>

namespace {

// Writes a scene as SVG text in a single pass over its shapes, in their order, because SVG paints
// later elements over earlier ones. The scene's size and font go on the root element, so the texts
// inherit the font and one SVG unit is one scene pixel. Each kind of shape becomes one element
// whose numbers and colours pass through the two helpers here. A kind without a branch in the
// chain would be left out silently.
QString number(qreal value)
{
    // Two decimals keep the document small: 12.3456 becomes 1235 / 100 and is written as 12.35,
    // while 3.0 is written as 3. QString::number ignores the user's locale, so the decimal sign is
    // the point that SVG requires.
    return QString::number(std::round(value * 100) / 100, 'g', 10);
}

// Writes the colour as #rrggbb, which carries no alpha.
void writeColour(QXmlStreamWriter &svg, const char *attribute, const QColor &colour)
{
    svg.writeAttribute(QString::fromLatin1(attribute), colour.name(QColor::HexRgb));
}

} // namespace

QByteArray toSvg(const PlotScene &scene)
{
    using Anchor = PlotScene::Text::Anchor;
    // The writer fills this array through a pointer, so it has to be declared before the writer
    // and outlive it.
    QByteArray document;
    QXmlStreamWriter svg(&document);
    svg.setAutoFormatting(true);
    svg.writeStartDocument();
    svg.writeStartElement(QStringLiteral("svg"));
    svg.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    svg.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    svg.writeAttribute(QStringLiteral("width"), QString::number(scene.size.width()));
    svg.writeAttribute(QStringLiteral("height"), QString::number(scene.size.height()));
    // The same numbers as width and height, so coordinates need no conversion, yet a program can
    // scale the picture as a whole.
    svg.writeAttribute(QStringLiteral("viewBox"),
                       QStringLiteral("0 0 %1 %2").arg(scene.size.width()).arg(scene.size.height()));
    svg.writeAttribute(QStringLiteral("font-family"),
                       scene.font.families().join(QStringLiteral(", ")) + QStringLiteral(", sans-serif"));
    // Needs a font whose size was set in pixels: Qt returns -1 for one set in points.
    svg.writeAttribute(QStringLiteral("font-size"), number(scene.font.pixelSize()) + QStringLiteral("px"));
    for (const PlotScene::Shape &shape : scene.shapes) {
        if (const auto *box = std::get_if<PlotScene::Box>(&shape)) {
            svg.writeEmptyElement(QStringLiteral("rect"));
            svg.writeAttribute(QStringLiteral("x"), number(box->rect.x()));
            svg.writeAttribute(QStringLiteral("y"), number(box->rect.y()));
            svg.writeAttribute(QStringLiteral("width"), number(box->rect.width()));
            svg.writeAttribute(QStringLiteral("height"), number(box->rect.height()));
            writeColour(svg, "fill", box->fill);
        } else if (const auto *line = std::get_if<PlotScene::Line>(&shape)) {
            // Half a pixel off, so a line of one pixel covers one pixel, as on screen.
            svg.writeEmptyElement(QStringLiteral("line"));
            svg.writeAttribute(QStringLiteral("x1"), number(line->from.x() + 0.5));
            svg.writeAttribute(QStringLiteral("y1"), number(line->from.y() + 0.5));
            svg.writeAttribute(QStringLiteral("x2"), number(line->to.x() + 0.5));
            svg.writeAttribute(QStringLiteral("y2"), number(line->to.y() + 0.5));
            writeColour(svg, "stroke", line->colour);
        } else if (const auto *path = std::get_if<PlotScene::Path>(&shape)) {
            QStringList points;
            for (const QPointF &point : path->points)
                points << number(point.x()) + ',' + number(point.y());
            svg.writeEmptyElement(QStringLiteral("polyline"));
            svg.writeAttribute(QStringLiteral("points"), points.join(' '));
            // SVG fills shapes black by default, even an open line, as if its ends were joined.
            svg.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
            writeColour(svg, "stroke", path->colour);
            svg.writeAttribute(QStringLiteral("stroke-width"), number(PlotScene::lineWidth));
            svg.writeAttribute(QStringLiteral("stroke-linejoin"), QStringLiteral("round"));
            svg.writeAttribute(QStringLiteral("stroke-linecap"), QStringLiteral("round"));
        } else if (const auto *strokes = std::get_if<PlotScene::Strokes>(&shape)) {
            // One path element holds the strokes of a group. A stroke from (5, 10) to (5, 40) adds
            // "M5 10V40": move to its top, then straight down. Since strokes are upright, the x of
            // the second point is not needed.
            QString pathData;
            for (const QLineF &stroke : strokes->lines)
                pathData
                    += QStringLiteral("M%1 %2V%3").arg(number(stroke.x1()), number(stroke.y1()), number(stroke.y2()));
            svg.writeEmptyElement(QStringLiteral("path"));
            svg.writeAttribute(QStringLiteral("d"), pathData);
            svg.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
            writeColour(svg, "stroke", strokes->colour);
            svg.writeAttribute(QStringLiteral("stroke-width"), number(PlotScene::lineWidth));
        } else if (const auto *text = std::get_if<PlotScene::Text>(&shape)) {
            svg.writeStartElement(QStringLiteral("text"));
            svg.writeAttribute(QStringLiteral("x"), number(text->at.x()));
            svg.writeAttribute(QStringLiteral("y"), number(text->at.y()));
            // Start is SVG's default, so it is not written.
            if (text->anchor != Anchor::Start)
                svg.writeAttribute(QStringLiteral("text-anchor"),
                                   text->anchor == Anchor::End ? QStringLiteral("end") : QStringLiteral("middle"));
            if (text->bold)
                svg.writeAttribute(QStringLiteral("font-weight"), QStringLiteral("bold"));
            writeColour(svg, "fill", text->colour);
            // Escapes characters such as < and &, so any text keeps the document well formed.
            svg.writeCharacters(text->text);
            svg.writeEndElement();
        }
    }
    svg.writeEndElement();
    svg.writeEndDocument();
    return document;
}
