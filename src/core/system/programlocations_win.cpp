// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/programlocations.h"

#include "core/system/systempath.h"
#include "core/system/widetext_win.h"

#include <io.h>
#include <windows.h>

namespace brennwerk::programlocations {

std::string executableFolder()
{
    // The longest path Windows knows.
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    const std::string folder = utf8Text(path);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

bool folderWritable(const std::string &folder)
{
    return ::_waccess(wideText(folder).c_str(), 2) == 0;
}

// Windows gives every adapter a COM number of its own.
std::string serialAdapterFolder()
{
    return {};
}

std::string userSettingsFolder()
{
    return environmentPath("APPDATA").value_or(".") + "\\Brennwerk";
}

// Documents of a Windows copy lie beside it only.
std::vector<std::string> dataFolders()
{
    return {};
}

} // namespace brennwerk::programlocations
