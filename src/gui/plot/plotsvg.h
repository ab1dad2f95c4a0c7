// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

struct PlotScene;

// The picture as an SVG document, drawn from the same shapes as on screen;
// written here, since the Qt for Windows comes without Qt's SVG module.
QByteArray toSvg(const PlotScene &scene);
