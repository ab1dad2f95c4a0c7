// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Stands in for Paint and a PDF viewer under Wine: writes the command line it
// was started with to the file BRENNWERK_CHECK_RECORD names, and ends.
#include <cstdio>
#include <cstdlib>

#include <windows.h>

int main()
{
    const char *record = std::getenv("BRENNWERK_CHECK_RECORD");
    if (!record)
        return 2;
    std::FILE *file = std::fopen(record, "wb");
    if (!file)
        return 1;
    std::fputs(GetCommandLineA(), file);
    return std::fclose(file) == 0 ? 0 : 1;
}
