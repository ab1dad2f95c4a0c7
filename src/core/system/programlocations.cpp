// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/programlocations.h"

#include "core/system/inifile.h"
#include "core/system/portnumbering.h"
#include "core/system/systempath.h"

#include <filesystem>
#include <optional>

namespace brennwerk::programlocations {

namespace {

std::string withSeparator(std::string folder)
{
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\'))
        folder += '/';
    return folder;
}

// BRENNWERK_HOME when it is set; it stands for the executable's folder.
std::optional<std::string> homeOverride()
{
    return environmentPath("BRENNWERK_HOME");
}

} // namespace

std::string settingsFile(const std::string &executableFolder)
{
    if (const std::optional<std::string> home = homeOverride())
        return withSeparator(*home) + settingsFileName;
    std::string beside = withSeparator(executableFolder) + settingsFileName;
    std::error_code error;
    const bool installed
        = std::filesystem::exists(systemPath(withSeparator(executableFolder) + uninstallerName), error);
    if (!installed && (folderWritable(executableFolder) || std::filesystem::exists(systemPath(beside), error)))
        return beside;
    return withSeparator(userSettingsFolder()) + settingsFileName;
}

std::string portDevice(const std::string &settingsFile, int port, const std::string &serialFolder)
{
    if (port < 1 || port > portnumbering::numberedPorts)
        return {};
    // A file that cannot be read names nothing.
    const std::optional<IniFile> file = readIniFile(settingsFile);
    std::vector<std::string> entries;
    for (int number = 1; number <= portnumbering::numberedPorts; ++number)
        entries.push_back(file ? file->value("Schnittstellen", "COM" + std::to_string(number)).value_or("") : "");
    return portnumbering::numberPorts(entries, serialFolder)[static_cast<std::size_t>(port - 1)];
}

std::vector<std::string> documentFolders(const std::string &executableFolder)
{
    std::vector<std::string> folders{withSeparator(homeOverride().value_or(executableFolder))};
    for (const std::string &folder : dataFolders())
        folders.push_back(withSeparator(folder));
    return folders;
}

std::string userDocumentFolder(const std::string &executableFolder)
{
    const std::vector<std::string> data = dataFolders();
    return withSeparator(data.empty() ? homeOverride().value_or(executableFolder) : data.front());
}

} // namespace brennwerk::programlocations
