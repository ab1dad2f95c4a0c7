#include "programlocations.h"

#include <cstdlib>

#include <io.h>
#include <windows.h>

namespace brennwerk::programlocations {

std::string executableFolder()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

bool folderWritable(const std::string &folder)
{
    return ::_access(folder.c_str(), 2) == 0;
}

// Windows gives every adapter a COM number of its own.
std::string serialAdapterFolder()
{
    return {};
}

std::string userSettingsFolder()
{
    const char *appData = std::getenv("APPDATA");
    return std::string(appData ? appData : ".") + "\\Brennwerk";
}

// Documents of a Windows copy lie beside it only.
std::vector<std::string> dataFolders()
{
    return {};
}

} // namespace brennwerk::programlocations
