/*
 * Opens the board's documents on Windows: both functions first turn the folder into a backslashed
 * path in the ANSI code page, then a picture's start result goes back to the caller, while the
 * data sheet's is dropped.
 */
#include "documentopener.h"

#include <QByteArray>
#include <QDir>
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

int openPicture(brennwerk::BoardPicture picture, const QString &folder)
{
    const std::string commandLine = brennwerk::paintCommandLine(picture, nativePath(folder).toStdString());
    // WinExec gives a value above 31 on success, an error code otherwise.
    return static_cast<int>(::WinExec(commandLine.c_str(), SW_SHOW));
}

void openDataSheet(QWidget *owner, const QString &folder)
{
    const QByteArray file = '"' + nativePath(folder + QString::fromStdString(brennwerk::dataSheetFileName)) + '"';
    const HWND window = owner ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr;
    ::ShellExecuteA(window, "open", file.constData(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace documentopener
