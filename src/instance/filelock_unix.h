// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "instance/systemerror_unix.h"

#include <chrono>
#include <string>

namespace InstanceManager::detail {

// An exclusive flock on a file, held until the object is destroyed. Each object opens
// the file anew, so two locks on one file exclude each other also within one process.
class FileLock {
public:
    // Opens (and creates, mode 0600) the lock file; throws when that fails.
    explicit FileLock(const std::string &path);

    bool tryLock();
    // Waits at most timeout for the lock.
    bool lockWithin(std::chrono::milliseconds timeout);

private:
    FileDescriptor m_file;
    std::string m_path;
};

} // namespace InstanceManager::detail
