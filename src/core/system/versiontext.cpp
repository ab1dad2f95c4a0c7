// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/versiontext.h"

#include "core/system/version.h"

namespace brennwerk {

// Builds the whole answer in one string, from the caller's program name and the shared version to
// fixed licence lines in German, and ends it with a line break.
std::string versionText(std::string_view program)
{
    // A copy is needed because a string_view cannot be appended to.
    std::string text(program);
    text += " (Brennwerk) ";
    text += version;
    text += "\nCopyright (C) 2026 The Brennwerk developers\n"
            "Lizenz GPLv3+: GNU GPL Version 3 oder neuer <https://gnu.org/licenses/gpl.html>.\n"
            "Dies ist freie Software: Sie dürfen sie ändern und weitergeben.\n"
            "Es gibt KEINE GARANTIE, soweit gesetzlich zulässig.\n";
    return text;
}

} // namespace brennwerk
