// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Stands in for Paint and a PDF viewer under Wine: writes the command line it
// was started with, in UTF-8 so that any folder name stays whole, to the file
// BRENNWERK_CHECK_RECORD names, and ends.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <windows.h>

int main()
{
    const wchar_t *record = ::_wgetenv(L"BRENNWERK_CHECK_RECORD");
    if (!record)
        return 2;
    const wchar_t *line = ::GetCommandLineW();
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
    std::string text(std::size_t(size > 0 ? size : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, line, -1, text.data(), size, nullptr, nullptr);
    std::FILE *file = ::_wfopen(record, L"wb");
    if (!file)
        return 1;
    std::fputs(text.c_str(), file);
    return std::fclose(file) == 0 ? 0 : 1;
}
