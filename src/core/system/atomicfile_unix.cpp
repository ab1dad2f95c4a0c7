// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/atomicfile.h"

#include "core/system/filedescriptor_unix.h"
#include "core/system/systemerror.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brennwerk::detail {

namespace {

std::string folderOf(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

ReplacementPlan planReplacement(const std::string &path)
{
    ReplacementPlan plan{path, false, {}};
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return plan;
    // The file a link leads to is replaced; the link stays.
    if (S_ISLNK(status.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) == nullptr || ::stat(resolved, &status) != 0)
            return plan;
        plan.target = resolved;
    }
    if (S_ISDIR(status.st_mode))
        plan.failure = errnoText(EISDIR);
    else if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        plan.direct = true;
    else if (!S_ISREG(status.st_mode))
        plan.failure = "Keine reguläre Datei.";
    return plan;
}

std::FILE *createBeside(const std::string &target, std::string &temporary, std::string &failure)
{
    struct stat earlier {};
    const bool replacing = ::stat(target.c_str(), &earlier) == 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = temporaryName(target);
        // Unlike mkstemp's, with the rights a new file gets from the umask.
        const int file = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file < 0) {
            if (errno == EEXIST)
                continue;
            failure = errnoText(errno);
            return nullptr;
        }
        if (replacing)
            ::fchmod(file, earlier.st_mode & 07777);
        // The stream owns the descriptor from here.
        std::FILE *stream = ::fdopen(file, "wb");
        if (!stream) {
            failure = errnoText(errno);
            ::close(file);
            ::unlink(name.c_str());
            return nullptr;
        }
        temporary = name;
        return stream;
    }
    failure = errnoText(EEXIST);
    return nullptr;
}

std::string syncToDisk(const std::string &path)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid() || ::fsync(file.get()) != 0)
        return errnoText(errno);
    return {};
}

std::string replaceTarget(const std::string &temporary, const std::string &target)
{
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return errnoText(errno);
    // The new name on the disk as well. A file system that cannot sync a
    // folder still holds the whole file under one of the two names.
    const FileDescriptor folder(::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid())
        ::fsync(folder.get());
    return {};
}

void removeFile(const std::string &path) noexcept
{
    ::unlink(path.c_str());
}

} // namespace brennwerk::detail
