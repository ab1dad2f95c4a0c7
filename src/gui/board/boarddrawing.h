// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QMap>
#include <QRectF>
#include <QString>

// The board's drawing as the window shows it: the picture the build renders
// from data/board/platine.svg, as it renders the board's documents, and the
// places of the parts that drawing names by id (its rect and circle shapes),
// in the drawing's own units. Qt Core reads the drawing; nothing of it needs
// an SVG renderer at run time, on any platform.
class BoardDrawing {
public:
    BoardDrawing();

    const QImage &picture() const { return m_picture; }
    // The part of the drawing the picture shows.
    QRectF viewBox() const { return m_viewBox; }
    // Where the part with that id lies; empty for an id the drawing lacks.
    QRectF part(const QString &id) const { return m_parts.value(id); }

private:
    QImage m_picture;
    QRectF m_viewBox;
    QMap<QString, QRectF> m_parts;
};
