// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/platform/documentopener.h"

#include "gui/common/messages.h"
#include "gui/common/programfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace documentopener {

QString locate(QWidget *owner, const std::string &fileName)
{
    const QString name = QString::fromStdString(fileName);
    const QStringList folders = programfiles::documentFolders();
    // Folder and name are joined as they are, so each folder must end with a separator. The first
    // folder holding a regular file of that name wins.
    for (const QString &folder : folders)
        if (QFileInfo(folder + name).isFile())
            return folder + name;
    std::vector<std::string> shown;
    for (const QString &folder : folders)
        shown.push_back(QDir::toNativeSeparators(folder).toStdString());
    const QString userFolder = programfiles::userDocumentFolder();
    // A fresh copy has none: the usual state, no error.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Informationen"),
                    QString::fromStdString(brennwerk::missingDocumentText(
                        fileName, shown, QDir::toNativeSeparators(userFolder).toStdString())),
                    QMessageBox::Ok, owner);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    QPushButton *show = box.addButton(QStringLiteral("Ordner öffnen"), QMessageBox::ActionRole);
    box.exec();
    // "OK" and closing the box both end here; the empty path tells the caller to open nothing.
    if (box.clickedButton() != show)
        return {};
    // mkpath creates missing parent folders as well and also succeeds when the folder already
    // exists.
    if (!QDir().mkpath(userFolder)) {
        messages::fehler(
            owner, QStringLiteral("Der Ordner %1 lässt sich nicht anlegen.").arg(QDir::toNativeSeparators(userFolder)));
        return {};
    }
    openFolder(owner, userFolder);
    // Empty even after the folder was opened: the search is not repeated, so a document put there
    // is found at the next call.
    return {};
}

} // namespace documentopener
