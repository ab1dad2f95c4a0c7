// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/atomicfile.h"

#include "core/system/systemerror.h"
#include "core/system/systemerror_win.h"
#include "core/system/widetext_win.h"

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace brennwerk::detail {

// Carries out the Windows half of a save: the target is checked, a new file is created beside it
// and handed back as a C stream, and once that stream is closed its bytes are flushed and the file
// is renamed over the target. The functions share no state; except in removeFile(), a failure
// comes back as text, and an empty text means success. Creating and flushing both open the file
// without sharing, so the stream must be closed before syncToDisk() can open it.
ReplacementPlan planReplacement(const std::string &path)
{
    ReplacementPlan plan{path, false, {}};
    const DWORD attributes = GetFileAttributesW(wideText(path).c_str());
    // A path that does not exist yields INVALID_FILE_ATTRIBUTES, which has every bit set, so it is
    // ruled out before the directory bit is tested.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        plan.failure = windowsErrorText(ERROR_DIRECTORY);
    return plan;
}

std::FILE *createBeside(const std::string &target, std::string &temporary, std::string &failure)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = temporaryName(target);
        const HANDLE handle = CreateFileW(wideText(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS)
                continue;
            failure = windowsErrorText(error);
            return nullptr;
        }
        // The descriptor owns the handle from here, the stream the descriptor.
        const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | _O_WRONLY);
        if (descriptor < 0) {
            failure = errnoText(errno);
            // The handle denies sharing, so the file can be deleted only after it is closed.
            CloseHandle(handle);
            DeleteFileW(wideText(name).c_str());
            return nullptr;
        }
        std::FILE *stream = _fdopen(descriptor, "wb");
        if (!stream) {
            failure = errnoText(errno);
            _close(descriptor);
            DeleteFileW(wideText(name).c_str());
            return nullptr;
        }
        temporary = name;
        return stream;
    }
    failure = windowsErrorText(ERROR_FILE_EXISTS);
    return nullptr;
}

std::string syncToDisk(const std::string &path)
{
    // FlushFileBuffers needs a handle with write access, though nothing is written here.
    const HANDLE handle
        = CreateFileW(wideText(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // INVALID_HANDLE_VALUE is not null, so the unique_ptr would pass it to CloseHandle; it is
    // sorted out first.
    if (handle == INVALID_HANDLE_VALUE)
        return windowsErrorText(GetLastError());
    const std::unique_ptr<void, BOOL (*)(HANDLE)> file(handle, &CloseHandle);
    if (!FlushFileBuffers(file.get()))
        return windowsErrorText(GetLastError());
    return {};
}

std::string replaceTarget(const std::string &temporary, const std::string &target)
{
    // Through the system's cache to the disk before it returns.
    if (!MoveFileExW(wideText(temporary).c_str(), wideText(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return windowsErrorText(GetLastError());
    return {};
}

void removeFile(const std::string &path) noexcept
{
    DeleteFileW(wideText(path).c_str());
}

} // namespace brennwerk::detail
