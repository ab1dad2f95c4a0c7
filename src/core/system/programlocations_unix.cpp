// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/programlocations.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include <unistd.h>

// The XDG base directory rules: a variable that is unset, empty or not an
// absolute path counts as unset and its default applies.
namespace brennwerk::programlocations {

namespace {

std::string absoluteVariable(const char *name)
{
    const char *value = std::getenv(name);
    return value && value[0] == '/' ? value : "";
}

std::string homeBased(const char *name, const char *fallback)
{
    std::string folder = absoluteVariable(name);
    if (folder.empty())
        folder = absoluteVariable("HOME") + fallback;
    return folder;
}

} // namespace

std::string executableFolder()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path().string() + '/';
}

bool folderWritable(const std::string &folder)
{
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string serialAdapterFolder()
{
    return "/dev/serial";
}

std::string userSettingsFolder()
{
    return homeBased("XDG_CONFIG_HOME", "/.config") + "/brennwerk";
}

std::vector<std::string> dataFolders()
{
    std::vector<std::string> folders{homeBased("XDG_DATA_HOME", "/.local/share") + "/brennwerk"};
    const char *list = std::getenv("XDG_DATA_DIRS");
    std::string_view rest = list && *list ? list : "/usr/local/share:/usr/share";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        std::string_view entry = rest.substr(0, colon);
        while (entry.size() > 1 && entry.back() == '/')
            entry.remove_suffix(1);
        if (!entry.empty() && entry.front() == '/')
            folders.push_back(std::string(entry) + "/brennwerk");
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return folders;
}

} // namespace brennwerk::programlocations
