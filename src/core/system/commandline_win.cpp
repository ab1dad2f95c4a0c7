// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/commandline.h"

#include "core/system/widetext_win.h"

#include <memory>

#include <windows.h>
// Needs the types of windows.h before it.
#include <shellapi.h>

namespace brennwerk {

std::vector<std::string> commandArguments(int, char **)
{
    int count = 0;
    const std::unique_ptr<LPWSTR, HLOCAL (*)(HLOCAL)> arguments(CommandLineToArgvW(GetCommandLineW(), &count),
                                                                [](HLOCAL memory) { return LocalFree(memory); });
    std::vector<std::string> utf8;
    for (int i = 1; arguments && i < count; ++i)
        utf8.push_back(utf8Text(arguments.get()[i]));
    return utf8;
}

} // namespace brennwerk
