// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/regularfile.h"

#include "core/system/systemerror_win.h"
#include "core/system/widetext_win.h"

#include <memory>

#include <windows.h>

namespace brennwerk {

namespace {

FileReadError systemError(DWORD error)
{
    return FileReadError(windowsErrorText(error));
}

} // namespace

std::optional<std::string> readRegularFile(const std::string &path, std::size_t limit)
{
    const std::wstring wide = wideText(path);
    // Looked at before opening: opening a COM port or a pipe already acts on it.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        throw systemError(GetLastError());
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        throw systemError(ERROR_DIRECTORY);
    const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw systemError(GetLastError());
    const std::unique_ptr<void, BOOL (*)(HANDLE)> file(handle, &CloseHandle);
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        throw FileReadError("Keine reguläre Datei.");
    LARGE_INTEGER fileSize{};
    if (!GetFileSizeEx(file.get(), &fileSize))
        throw systemError(GetLastError());
    if (static_cast<unsigned long long>(fileSize.QuadPart) > limit)
        return std::nullopt;

    return detail::readUpTo(static_cast<std::size_t>(fileSize.QuadPart), limit, [&file](char *data, std::size_t size) {
        DWORD got = 0;
        if (!ReadFile(file.get(), data, static_cast<DWORD>(size), &got, nullptr))
            throw systemError(GetLastError());
        return static_cast<std::size_t>(got);
    });
}

} // namespace brennwerk
