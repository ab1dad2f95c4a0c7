// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/regularfile.h"

#include "core/system/filedescriptor_unix.h"
#include "core/system/systemerror.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brennwerk {

namespace {

FileReadError systemError(int error)
{
    return FileReadError(errnoText(error));
}

// Pipes, devices and sockets have no errno of their own.
void requireRegular(const struct stat &status)
{
    if (S_ISDIR(status.st_mode))
        throw systemError(EISDIR);
    if (!S_ISREG(status.st_mode))
        throw FileReadError("Keine reguläre Datei.");
}

} // namespace

std::optional<std::string> readRegularFile(const std::string &path, std::size_t limit)
{
    // Looked at before opening: opening a terminal or a modem line already acts on it.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        throw systemError(errno);
    requireRegular(status);
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid())
        throw systemError(errno);
    // The path may have been swapped for something else in between.
    if (::fstat(file.get(), &status) != 0)
        throw systemError(errno);
    requireRegular(status);
    if (static_cast<unsigned long long>(status.st_size) > limit)
        return std::nullopt;

    return detail::readUpTo(static_cast<std::size_t>(status.st_size), limit, [&file](char *data, std::size_t size) {
        for (;;) {
            const ssize_t got = ::read(file.get(), data, size);
            if (got >= 0)
                return static_cast<std::size_t>(got);
            if (errno != EINTR)
                throw systemError(errno);
        }
    });
}

} // namespace brennwerk
