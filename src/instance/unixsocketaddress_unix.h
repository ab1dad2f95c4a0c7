// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

#include <sys/un.h>

namespace InstanceManager::detail {

// The address of the socket file at path; throws when the path does not fit.
sockaddr_un unixSocketAddress(const std::string &path);

} // namespace InstanceManager::detail
