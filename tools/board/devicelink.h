// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// A symbolic link to the device that lives as long as this object; a file
// already at that path is replaced.
class DeviceLink {
public:
    DeviceLink(std::string linkPath, const std::string &target);
    ~DeviceLink();
    DeviceLink(const DeviceLink &) = delete;
    DeviceLink &operator=(const DeviceLink &) = delete;

private:
    std::string m_linkPath;
};
