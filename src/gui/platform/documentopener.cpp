// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/platform/documentopener.h"

#include "gui/common/messages.h"
#include "gui/common/programfiles.h"

#include <QDir>
#include <QFileInfo>

namespace documentopener {

QString locate(QWidget *owner, const std::string &fileName)
{
    const QString name = QString::fromStdString(fileName);
    const QStringList folders = programfiles::documentFolders();
    for (const QString &folder : folders)
        if (QFileInfo(folder + name).isFile())
            return folder + name;
    std::vector<std::string> shown;
    for (const QString &folder : folders)
        shown.push_back(QDir::toNativeSeparators(folder).toStdString());
    messages::fehler(owner, QString::fromStdString(brennwerk::missingDocumentText(fileName, shown)));
    return {};
}

} // namespace documentopener
