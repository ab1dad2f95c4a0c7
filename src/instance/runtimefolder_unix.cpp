// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "instance/runtimefolder_unix.h"

#include "instance/systemerror_unix.h"

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace InstanceManager::detail {

namespace {

// Anyone else who could write here could take the lock or answer in our place.
bool isPrivate(const std::string &folder)
{
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & 077) == 0;
}

// Creates the folder with mode 0700 when missing; throws when it is not private.
std::string privateFolder(const std::string &folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throwSystemError(errno, folder);
    if (!isPrivate(folder))
        throwSystemError(EACCES, folder);
    return folder;
}

const char *variable(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value ? value : nullptr;
}

} // namespace

std::string runtimeFolder()
{
    if (const char *chosen = variable("BRENNWERK_RUNTIME_DIR"))
        return privateFolder(chosen);
    // A session folder that others may enter is passed over like a missing one.
    if (const char *session = variable("XDG_RUNTIME_DIR"); session && isPrivate(session))
        return session;
    return privateFolder("/tmp/brennwerk-" + std::to_string(::geteuid()));
}

} // namespace InstanceManager::detail
