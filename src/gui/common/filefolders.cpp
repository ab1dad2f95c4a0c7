// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/common/filefolders.h"

#include "gui/common/messages.h"
#include "gui/common/programfiles.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace filefolders {

namespace {

// Each kind has its own key, so that choosing a folder for one leaves the others where they were.
std::string keyOf(Kind kind)
{
    switch (kind) {
    case Kind::HexFile:
        return "ordnerhex";
    case Kind::Export:
        return "ordnerexport";
    case Kind::Picture:
        return "ordnerbild";
    }
    return {};
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder where the system names a documents folder that does not exist.
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace

void startIn(QFileDialog &dialog, Kind kind)
{
    // remember() stores the path with the system's separators; Qt works with forward slashes, so
    // they are turned back here.
    const QString remembered = QDir::fromNativeSeparators(programfiles::readSetting(keyOf(kind)));
    // A folder since removed or on a stick no longer there: the documents again.
    dialog.setDirectory(!remembered.isEmpty() && QFileInfo(remembered).isDir() ? remembered : documentsFolder());
}

void remember(QWidget *parent, Kind kind, const QString &chosenFile)
{
    // Only the folder is kept: /home/u/a.hex is stored as /home/u.
    const QString folder = QDir::toNativeSeparators(QFileInfo(chosenFile).absolutePath());
    // An empty answer means saved. On a failure the chosen file itself is not affected; only the
    // next dialog starts elsewhere.
    const std::string failure = programfiles::writeSettings({{keyOf(kind), folder}});
    if (failure.empty())
        return;
    messages::fehler(parent,
                     QStringLiteral("Die Einstellungen können nicht in %1 gespeichert werden; "
                                    "der gewählte Ordner geht verloren.\n\n%2")
                         .arg(QDir::toNativeSeparators(programfiles::settingsFile()), QString::fromStdString(failure)));
}

} // namespace filefolders
