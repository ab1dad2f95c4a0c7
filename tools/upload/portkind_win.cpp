// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "upload/portkind.h"

#include "core/system/widetext_win.h"

#include <algorithm>
#include <cctype>

#include <windows.h>

namespace brennwerk {

// Classifies a device name on Windows without opening it. Names of the form COMn are looked up
// among the system's device names; anything else is treated as a path and judged by its file
// attributes. The results are therefore Serial, Missing, Folder or File.
PortKind portKind(const std::string &device)
{
    const std::string deviceNamespace = "\\\\.\\";
    std::string name = device.starts_with(deviceNamespace) ? device.substr(deviceNamespace.size()) : device;
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    // At least one digit must follow: \\.\com10 becomes COM10 and matches, while "COM" or
    // "COM3.txt" is taken as a path.
    const bool comPort = upper.size() > 3 && upper.starts_with("COM")
        && std::all_of(upper.begin() + 3, upper.end(), [](unsigned char c) { return std::isdigit(c); });
    // A COM port is a name of the system's devices, which it lists.
    if (comPort) {
        wchar_t target[1024];
        return QueryDosDeviceW(wideText(upper).c_str(), target, DWORD(std::size(target))) != 0 ? PortKind::Serial
                                                                                               : PortKind::Missing;
    }
    // Uses the name as given, with any device prefix still on it.
    const DWORD attributes = GetFileAttributesW(wideText(device).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return PortKind::Missing;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? PortKind::Folder : PortKind::File;
}

} // namespace brennwerk
