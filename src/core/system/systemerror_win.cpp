// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/systemerror_win.h"

#include "core/system/systemerror.h"
#include "core/system/widetext_win.h"

#include <memory>
#include <optional>

#include <windows.h>

namespace brennwerk {

namespace {

// Turns a Windows error code into a sentence for the user in two stages. windowsErrorText first
// has failureOfCode sort the code into a SystemFailure, whose wording comes from failureText. A
// code with no such case goes to systemMessage instead, which fetches the system's own text for
// windowsErrorText to put into a German frame.
std::optional<SystemFailure> failureOfCode(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
        return SystemFailure::NotFound;
    case ERROR_ACCESS_DENIED:
        return SystemFailure::AccessDenied;
    case ERROR_WRITE_PROTECT:
        return SystemFailure::ReadOnlyDisk;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return SystemFailure::DiskFull;
    case ERROR_FILE_TOO_LARGE:
        return SystemFailure::FileTooLarge;
    case ERROR_DIRECTORY:
        return SystemFailure::IsFolder;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_BUSY:
        return SystemFailure::InUse;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return SystemFailure::Exists;
    case ERROR_FILENAME_EXCED_RANGE:
        return SystemFailure::NameTooLong;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return SystemFailure::InvalidName;
    case ERROR_TOO_MANY_OPEN_FILES:
        return SystemFailure::TooManyOpenFiles;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return SystemFailure::OutOfMemory;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE:
        return SystemFailure::DiskError;
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
        return SystemFailure::NoDevice;
    default:
        // The empty result is what sends windowsErrorText on to the system's message.
        return std::nullopt;
    }
}

std::string systemMessage(DWORD code)
{
    wchar_t *text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
    // `text`, hence the cast of a pointer to a pointer. No arguments are passed, so inserts such
    // as %1 must be ignored. On failure the length is 0 and `text` stays null.
    const DWORD length
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    // The buffer comes from LocalAlloc and must go back through LocalFree, also when building the
    // strings below throws.
    const std::unique_ptr<wchar_t, HLOCAL (*)(HLOCAL)> owned(text, &LocalFree);
    std::wstring wide(text ? text : L"", length);
    // System messages usually end in a full stop and a line break; both go, since the caller adds
    // its own full stop.
    while (!wide.empty()
           && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ' || wide.back() == L'.'))
        wide.pop_back();
    // Without a message the number remains, as in "Fehler 1234".
    return wide.empty() ? "Fehler " + std::to_string(code) : utf8Text(wide);
}

} // namespace

std::string windowsErrorText(unsigned long code)
{
    if (const std::optional<SystemFailure> failure = failureOfCode(code))
        return failureText(*failure);
    return "Meldung des Systems: " + systemMessage(code) + ".";
}

} // namespace brennwerk
