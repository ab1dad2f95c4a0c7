// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/export/exporttable.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QWidget;

// The file dialog of an export, offering `formats` (the first as the
// default), started in the exports' folder: the chosen name (empty when
// cancelled) and the format to write it in, the one its extension names
// among `among`, else the one chosen. Once the file is written, the caller
// remembers its folder (filefolders.h).
std::pair<QString, brennwerk::ExportFormat>
askExportFile(QWidget *parent, const QString &title, const QString &objectName,
              const std::vector<brennwerk::ExportFormat> &formats,
              const std::vector<brennwerk::ExportFormat> &among = brennwerk::writtenFormats());

// Writes the chosen file by `write`: true once it is whole, when its folder
// is remembered; false after a box "Fehler beim Export" that says why. An
// ExportLimitError goes on to the caller, which refuses the export.
bool writeExportFile(QWidget *parent, const QString &fileName, const std::function<void()> &write);
