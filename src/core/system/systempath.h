// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace brennwerk {

// File names travel through the program in UTF-8 on every system, as Qt gives
// them; these hand one to the system in its own form (UTF-16 on Windows, where
// the narrow calls would read it in the ANSI code page).
std::filesystem::path systemPath(const std::string &path);
std::FILE *openFile(const std::string &path, const char *mode);

// An environment variable that names a folder, in UTF-8; std::nullopt when it
// is unset or empty.
std::optional<std::string> environmentPath(const char *name);

} // namespace brennwerk
