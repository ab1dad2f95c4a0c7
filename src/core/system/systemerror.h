// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace brennwerk {

// Why a call to the system failed, as far as the user can act on it.
enum class SystemFailure {
    NotFound,
    AccessDenied,
    ReadOnlyDisk,
    DiskFull,
    QuotaExceeded,
    FileTooLarge,
    IsFolder,
    NotFolder,
    InUse,
    Exists,
    NameTooLong,
    InvalidName,
    TooManyLinks,
    TooManyOpenFiles,
    OutOfMemory,
    DiskError,
    NoDevice,
};

// The program speaks German whatever the system's language: a C library
// without its German catalogue, and every Windows in another language, would
// put English into a German sentence. One sentence, ending in a full stop.
std::string failureText(SystemFailure failure);

// The sentence for an errno value; one the program has no words for keeps the
// system's own message, marked as such.
std::string errnoText(int error);

} // namespace brennwerk
