// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/systempath.h"

#include "core/system/widetext_win.h"

#include <cstdlib>

namespace brennwerk {

// Converts each UTF-8 name to UTF-16 before it reaches the system and uses the wide calls
// throughout, so names outside the ANSI code page survive; environment values make the same trip
// back.
std::filesystem::path systemPath(const std::string &path)
{
    return wideText(path);
}

std::FILE *openFile(const std::string &path, const char *mode)
{
    // The wide strings are temporaries that live until the call returns, which is long enough
    // here.
    return ::_wfopen(wideText(path).c_str(), wideText(mode).c_str());
}

std::optional<std::string> environmentPath(const char *name)
{
    const wchar_t *value = ::_wgetenv(wideText(name).c_str());
    if (!value || !*value)
        return std::nullopt;
    return utf8Text(value);
}

} // namespace brennwerk
