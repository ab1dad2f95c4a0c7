// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "upload/portidentity.h"

#include <algorithm>
#include <cctype>

namespace brennwerk {

// Windows names a port by its device alone, in any case and with or without
// the device namespace: 3, COM3, com3 and \\.\COM3 are one port.
std::string portIdentity(const std::string &, const std::string &device)
{
    const std::string deviceNamespace = "\\\\.\\";
    std::string name = device.starts_with(deviceNamespace) ? device.substr(deviceNamespace.size()) : device;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    return name;
}

} // namespace brennwerk
