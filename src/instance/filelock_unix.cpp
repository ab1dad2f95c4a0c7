// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "instance/filelock_unix.h"

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>

namespace InstanceManager::detail {

FileLock::FileLock(const std::string &path)
    : m_file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    , m_path(path)
{
    if (!m_file.valid())
        throwSystemError(errno, path);
}

bool FileLock::tryLock()
{
    for (;;) {
        if (::flock(m_file.get(), LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EWOULDBLOCK)
            return false;
        if (errno != EINTR)
            throwSystemError(errno, m_path);
    }
}

bool FileLock::lockWithin(std::chrono::milliseconds timeout)
{
    // flock has no time limit of its own; polling keeps the wait bounded.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The deadline is tested only after a failed attempt, so a zero timeout still tries once.
    while (!tryLock()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace InstanceManager::detail
