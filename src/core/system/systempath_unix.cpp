// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/systempath.h"

#include <cstdlib>

namespace brennwerk {

// Hands names and environment values to the system byte for byte, since the narrow calls here take
// the program's strings as they are and no conversion stands between.
std::filesystem::path systemPath(const std::string &path)
{
    return path;
}

std::FILE *openFile(const std::string &path, const char *mode)
{
    return std::fopen(path.c_str(), mode);
}

std::optional<std::string> environmentPath(const char *name)
{
    const char *value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return value;
}

} // namespace brennwerk
