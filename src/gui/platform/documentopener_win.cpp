// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "documentopener.h"

#include "messages.h"
#include "programstart.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <string>

#include <windows.h>
#include <shellapi.h>

namespace documentopener {

namespace {

// The platform's programs take paths in the ANSI code page with backslashes.
QByteArray nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path).toLocal8Bit();
}

} // namespace

void openPicture(QWidget *owner, brennwerk::BoardPicture picture)
{
    const QString path = locate(owner, brennwerk::pictureFileName(picture));
    if (path.isEmpty())
        return;
    const QString folder = QFileInfo(path).absolutePath() + '/';
    const std::string commandLine = brennwerk::paintCommandLine(picture, nativePath(folder).toStdString());
    const int result = static_cast<int>(::WinExec(commandLine.c_str(), SW_SHOW));
    if (brennwerk::startFailed(result))
        messages::fehler(owner, QString::fromStdString(brennwerk::startFailureText(result)));
}

void openDataSheet(QWidget *owner)
{
    const QString path = locate(owner, brennwerk::dataSheetFileName);
    if (path.isEmpty())
        return;
    const QByteArray file = '"' + nativePath(path) + '"';
    const HWND window = owner ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr;
    // Up to 32 the result tells why the shell could not open the file.
    const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteA(window, "open", file.constData(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result <= 32)
        messages::fehler(owner, QString::fromStdString(brennwerk::startFailureText(static_cast<int>(result))));
}

} // namespace documentopener
