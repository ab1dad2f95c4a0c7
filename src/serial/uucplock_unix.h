// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace brennwerk {

// The UUCP lock file by which Linux terminal programs mark a port as theirs:
// LCK..<name> in the system's lock folder, holding the PID of the process
// that has the port as ten ASCII digits and a line end.
class UucpLock {
public:
    UucpLock() = default;
    // Removes the lock file made by take().
    ~UucpLock();
    UucpLock(const UucpLock &) = delete;
    UucpLock &operator=(const UucpLock &) = delete;

    // Looks in every folder for a lock on the device by a live process and
    // removes stale ones; unless there is such a process, makes our own
    // lock in the first folder that lets us. Without a folder we may write
    // to, there is no lock of ours, and the port is still used.
    // The PID of the live process holding the device, else 0.
    pid_t take(const std::string &device, const std::vector<std::string> &folders);

private:
    std::string m_path;
};

} // namespace brennwerk
