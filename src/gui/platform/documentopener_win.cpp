// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/platform/documentopener.h"

#include "core/system/programstart.h"
#include "core/system/widetext_win.h"
#include "gui/common/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <string>

#include <windows.h>
// Needs the types of windows.h before it.
#include <shellapi.h>

namespace documentopener {

namespace {

// The platform's programs take paths with backslashes; in UTF-8 until they
// go to a wide call, so that any folder name reaches it whole.
std::string nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdString();
}

// Starts a program by its command line as a program start of old did, with
// the system's search for a program named without a folder, and reports as it
// did: 32 and above for started, the system's error number below that.
int startProgram(const std::string &commandLine)
{
    std::wstring line = brennwerk::wideText(commandLine);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION process{};
    // No handle of ours is inherited: the port and the instance's mutex stay ours.
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        const DWORD error = ::GetLastError();
        return error < DWORD(brennwerk::programstart::started) ? static_cast<int>(error)
                                                               : brennwerk::programstart::badFormat;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return brennwerk::programstart::started;
}

} // namespace

void openFolder(QWidget *owner, const QString &folder)
{
    const std::wstring path = brennwerk::wideText(nativePath(folder));
    const HWND window = owner ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr;
    const auto result
        = reinterpret_cast<INT_PTR>(::ShellExecuteW(window, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result <= 32)
        messages::fehler(owner, QString::fromStdString(brennwerk::startFailureText(static_cast<int>(result))));
}

void openPicture(QWidget *owner, brennwerk::BoardPicture picture)
{
    const QString path = locate(owner, brennwerk::pictureFileName(picture));
    if (path.isEmpty())
        return;
    const QString folder = QFileInfo(path).absolutePath() + '/';
    const int result = startProgram(brennwerk::paintCommandLine(picture, nativePath(folder)));
    if (brennwerk::startFailed(result))
        messages::fehler(owner, QString::fromStdString(brennwerk::startFailureText(result)));
}

void openDataSheet(QWidget *owner)
{
    const QString path = locate(owner, brennwerk::dataSheetFileName);
    if (path.isEmpty())
        return;
    const std::wstring file = brennwerk::wideText('"' + nativePath(path) + '"');
    const HWND window = owner ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr;
    // Up to 32 the result tells why the shell could not open the file.
    const auto result
        = reinterpret_cast<INT_PTR>(::ShellExecuteW(window, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result <= 32)
        messages::fehler(owner, QString::fromStdString(brennwerk::startFailureText(static_cast<int>(result))));
}

} // namespace documentopener
