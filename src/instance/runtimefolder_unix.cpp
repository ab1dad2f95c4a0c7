#include "runtimefolder_unix.h"

#include "systemerror_unix.h"

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace InstanceManager::detail {

namespace {

std::string chosenFolder()
{
    for (const char *variable : {"BRENNWERK_RUNTIME_DIR", "XDG_RUNTIME_DIR"}) {
        const char *value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return "/tmp/brennwerk-" + std::to_string(::geteuid());
}

} // namespace

std::string runtimeFolder()
{
    const std::string folder = chosenFolder();
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throwSystemError(errno, folder);
    // Anyone who could write here could take the lock or answer in our place.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0)
        throwSystemError(errno, folder);
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        throwSystemError(EACCES, folder);
    return folder;
}

} // namespace InstanceManager::detail
