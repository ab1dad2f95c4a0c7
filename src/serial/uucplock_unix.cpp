// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "serial/uucplock_unix.h"

#include "core/system/filedescriptor_unix.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace brennwerk {

namespace {

// "LCK..ttyUSB0" for /dev/ttyUSB0; a device in a subfolder of /dev keeps
// the folder with "_" for "/" ("LCK..pts_3").
std::string lockName(const std::string &device)
{
    const std::string dev = "/dev/";
    std::string name = device.rfind(dev, 0) == 0 ? device.substr(dev.size()) : device.substr(device.rfind('/') + 1);
    for (char &character : name)
        if (character == '/')
            character = '_';
    return "LCK.." + name;
}

// The PID a lock file names: ten ASCII digits as usual, or the four bytes
// of a binary integer as old programs write it; 0 when it names none.
pid_t lockOwner(const std::string &path)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!file.valid())
        return 0;
    char content[32] = {};
    const ssize_t length = ::read(file.get(), content, sizeof content - 1);
    if (length == static_cast<ssize_t>(sizeof(int)) && (content[0] < ' ' || content[3] < ' ')) {
        int binary = 0;
        std::memcpy(&binary, content, sizeof binary);
        return binary;
    }
    return length > 0 ? static_cast<pid_t>(std::strtol(content, nullptr, 10)) : 0;
}

bool alive(pid_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// A live process other than us that the lock file names, else 0; a stale
// file is removed.
pid_t liveOwner(const std::string &path)
{
    if (::access(path.c_str(), F_OK) != 0)
        return 0;
    const pid_t owner = lockOwner(path);
    if (owner != ::getpid() && alive(owner))
        return owner;
    ::unlink(path.c_str());
    return 0;
}

std::string lockPath(const std::string &folder, const std::string &name)
{
    std::string path = folder;
    path += '/';
    path += name;
    return path;
}

} // namespace

UucpLock::~UucpLock()
{
    if (!m_path.empty())
        ::unlink(m_path.c_str());
}

pid_t UucpLock::take(const std::string &device, const std::vector<std::string> &folders)
{
    const std::string name = lockName(device);
    for (const std::string &folder : folders)
        if (const pid_t owner = liveOwner(lockPath(folder, name)))
            return owner;
    for (const std::string &folder : folders) {
        const std::string path = lockPath(folder, name);
        const FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
        if (!file.valid()) {
            // Made by another program since we looked.
            if (errno == EEXIST)
                if (const pid_t owner = liveOwner(path))
                    return owner;
            continue;
        }
        char content[16];
        const int length = std::snprintf(content, sizeof content, "%10d\n", static_cast<int>(::getpid()));
        if (::write(file.get(), content, static_cast<std::size_t>(length)) == length) {
            m_path = path;
            return 0;
        }
        ::unlink(path.c_str());
    }
    return 0;
}

} // namespace brennwerk
