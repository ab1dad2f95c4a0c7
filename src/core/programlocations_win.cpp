#include "programlocations.h"

#include <cstdlib>

#include <io.h>

namespace brennwerk::programlocations {

bool folderWritable(const std::string &folder)
{
    return ::_access(folder.c_str(), 2) == 0;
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
