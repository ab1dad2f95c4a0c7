// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "upload/portkind.h"

#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace brennwerk {

namespace {

// Whether a terminal driver serves the device, as /proc/tty/drivers lists
// them ("pty_slave /dev/pts 136 0-1048575 pty:slave"); where the list cannot
// be read, every character device counts as one.
bool servedByTerminalDriver(unsigned deviceMajor, unsigned deviceMinor)
{
    std::ifstream drivers("/proc/tty/drivers");
    if (!drivers)
        return true;
    std::string line;
    while (std::getline(drivers, line)) {
        std::istringstream fields(line);
        std::string name, node, minors;
        unsigned major = 0;
        if (!(fields >> name >> node >> major >> minors) || major != deviceMajor)
            continue;
        const auto dash = minors.find('-');
        const unsigned first = static_cast<unsigned>(std::stoul(minors.substr(0, dash)));
        const unsigned last
            = dash == std::string::npos ? first : static_cast<unsigned>(std::stoul(minors.substr(dash + 1)));
        if (deviceMinor >= first && deviceMinor <= last)
            return true;
    }
    return false;
}

} // namespace

PortKind portKind(const std::string &device)
{
    struct stat status {};
    if (device.empty() || ::stat(device.c_str(), &status) != 0)
        return PortKind::Missing;
    if (S_ISDIR(status.st_mode))
        return PortKind::Folder;
    if (S_ISREG(status.st_mode))
        return PortKind::File;
    if (S_ISCHR(status.st_mode))
        return servedByTerminalDriver(major(status.st_rdev), minor(status.st_rdev)) ? PortKind::Serial
                                                                                    : PortKind::OtherDevice;
    if (S_ISBLK(status.st_mode))
        return PortKind::OtherDevice;
    return PortKind::Other;
}

} // namespace brennwerk
