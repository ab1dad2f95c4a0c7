// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "instance/unixsocketaddress_unix.h"

#include "instance/systemerror_unix.h"

#include <cerrno>
#include <cstring>

#include <sys/socket.h>

namespace InstanceManager::detail {

sockaddr_un unixSocketAddress(const std::string &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        throwSystemError(ENAMETOOLONG, path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

} // namespace InstanceManager::detail
