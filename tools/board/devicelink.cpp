// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "board/devicelink.h"

#include <cerrno>
#include <system_error>
#include <unistd.h>

// Keeps a symbolic link at the path for the object's lifetime: the constructor clears the name and
// links it, the destructor unlinks it.
DeviceLink::DeviceLink(std::string linkPath, const std::string &target)
    : m_linkPath(std::move(linkPath))
{
    // symlink fails on an existing name, so the old entry goes first; ENOENT means there was none.
    if (::unlink(m_linkPath.c_str()) != 0 && errno != ENOENT)
        throw std::system_error(errno, std::generic_category(), "replace " + m_linkPath);
    if (::symlink(target.c_str(), m_linkPath.c_str()) != 0)
        throw std::system_error(errno, std::generic_category(), "link " + m_linkPath);
}

DeviceLink::~DeviceLink()
{
    ::unlink(m_linkPath.c_str());
}
