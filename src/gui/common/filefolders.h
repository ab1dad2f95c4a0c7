// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QFileDialog;
class QWidget;

// Where each kind of file dialog starts: in the folder last used for that
// kind, kept in the settings file across starts; the first time in the
// user's documents folder, never in whatever folder the program was started from.
namespace filefolders {

enum class Kind { HexFile, Export, Picture };

// Sets the dialog's folder for the kind.
void startIn(QFileDialog &dialog, Kind kind);
// The file chosen was opened or written: the next dialog of the kind starts
// in its folder. A settings file that cannot be written is reported over parent.
void remember(QWidget *parent, Kind kind, const QString &chosenFile);

} // namespace filefolders
