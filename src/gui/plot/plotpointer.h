// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/plot/plotscene.h"

#include <QRectF>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>

// What the pointer over the picture reads off it.

// The shown sample nearest to the pointer at x, on a picture whose values
// lie in area; none where x is outside it or nothing is shown.
std::optional<std::size_t> pointedSample(const brennwerk::PlotValues &values, const PlotShown &shown,
                                         const QRectF &area, qreal x);
// Where the sample lies: "Nr. 1.234" and, over time, "Zeit 12,345 s".
QStringList pointedPlace(const brennwerk::PlotValues &values, const PlotShown &shown, std::size_t sample);
// The series' value at the sample, "–" where it has none.
QString pointedValue(const brennwerk::PlotSeries &series, std::size_t sample);
