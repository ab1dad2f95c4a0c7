#include "programlocations.h"

#include <cstdlib>
#include <filesystem>

namespace brennwerk::programlocations {

namespace {

std::string withSeparator(std::string folder)
{
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\'))
        folder += '/';
    return folder;
}

// The folder the program calls its own: BRENNWERK_HOME, else the executable's.
std::string homeFolder(const std::string &executableFolder)
{
    const char *home = std::getenv("BRENNWERK_HOME");
    return withSeparator(home && *home ? home : executableFolder);
}

} // namespace

std::string settingsFile(const std::string &executableFolder)
{
    if (const char *home = std::getenv("BRENNWERK_HOME"); home && *home)
        return homeFolder(executableFolder) + settingsFileName;
    const std::string beside = withSeparator(executableFolder) + settingsFileName;
    std::error_code error;
    if (folderWritable(executableFolder) || std::filesystem::exists(beside, error))
        return beside;
    return withSeparator(userSettingsFolder()) + settingsFileName;
}

std::vector<std::string> documentFolders(const std::string &executableFolder)
{
    std::vector<std::string> folders{homeFolder(executableFolder)};
    for (const std::string &folder : dataFolders())
        folders.push_back(withSeparator(folder));
    return folders;
}

} // namespace brennwerk::programlocations
