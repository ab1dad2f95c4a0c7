// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/board/boarddrawing.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

// Loads the board's picture and reads its SVG as plain XML to learn the view box and where the
// named shapes lie. The constructor goes through the start elements once and files a rectangle
// under the id of each rect or circle that has one. An attribute that is absent or no number
// counts as 0.
double number(const QXmlStreamAttributes &attributes, const char *name)
{
    return attributes.value(QLatin1String(name)).toDouble();
}

} // namespace

BoardDrawing::BoardDrawing()
    : m_picture(QStringLiteral(":/platine/platine.png"))
{
    QFile file(QStringLiteral(":/platine/platine.svg"));
    // Without the file the view box and the map stay empty, and part() gives an empty rectangle
    // for any id.
    if (!file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader drawing(&file);
    while (!drawing.atEnd()) {
        if (drawing.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = drawing.attributes();
        const QStringView name = drawing.name();
        if (name == QLatin1String("svg")) {
            const QStringList box = attributes.value(QLatin1String("viewBox")).toString().split(' ');
            if (box.size() == 4)
                m_viewBox = QRectF(box[0].toDouble(), box[1].toDouble(), box[2].toDouble(), box[3].toDouble());
        }
        const QString id = attributes.value(QLatin1String("id")).toString();
        if (id.isEmpty())
            continue;
        if (name == QLatin1String("rect")) {
            m_parts.insert(id,
                           QRectF(number(attributes, "x"), number(attributes, "y"), number(attributes, "width"),
                                  number(attributes, "height")));
        } else if (name == QLatin1String("circle")) {
            const double radius = number(attributes, "r");
            // A circle is kept as the square around it: centre 10, 20 with radius 3 gives left 7,
            // top 17 and side 6.
            m_parts.insert(
                id,
                QRectF(number(attributes, "cx") - radius, number(attributes, "cy") - radius, 2 * radius, 2 * radius));
        }
    }
}
