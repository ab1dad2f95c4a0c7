#pragma once

#include <string>

#include <sys/un.h>

namespace InstanceManager::detail {

// The address of the socket file at path; throws when the path does not fit.
sockaddr_un unixSocketAddress(const std::string &path);

} // namespace InstanceManager::detail
