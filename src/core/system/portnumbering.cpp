// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/portnumbering.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>

namespace brennwerk::portnumbering {

namespace {

namespace fs = std::filesystem;

// Where a path leads; empty when it leads nowhere.
std::string resolved(const std::string &path)
{
    std::error_code error;
    const fs::path target = fs::canonical(path, error);
    return error ? std::string() : target.string();
}

std::vector<std::string> linkNames(const fs::path &folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

std::vector<SerialAdapter> serialAdapters(const std::string &serialFolder)
{
    std::vector<SerialAdapter> adapters;
    if (serialFolder.empty())
        return adapters;
    for (const char *kind : {"by-path", "by-id"}) {
        const fs::path folder = fs::path(serialFolder) / kind;
        for (const std::string &name : linkNames(folder)) {
            const std::string link = (folder / name).string();
            const std::string device = resolved(link);
            const bool known = std::any_of(adapters.begin(), adapters.end(), [&device](const SerialAdapter &adapter) {
                return adapter.device == device;
            });
            if (!device.empty() && !known)
                adapters.push_back({link, device});
        }
    }
    return adapters;
}

std::vector<std::string> numberPorts(const std::vector<std::string> &entries, const std::string &serialFolder)
{
    std::vector<std::string> devices = entries;
    std::vector<std::string> named;
    for (const std::string &entry : entries)
        if (!entry.empty())
            named.push_back(resolved(entry));
    const auto namedByEntry = [&](const SerialAdapter &adapter) {
        return std::find(entries.begin(), entries.end(), adapter.link) != entries.end()
            || std::find(named.begin(), named.end(), adapter.device) != named.end();
    };
    auto port
        = devices.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(firstAdapterPort - 1, devices.size()));
    for (const SerialAdapter &adapter : serialAdapters(serialFolder)) {
        if (namedByEntry(adapter))
            continue;
        port = std::find(port, devices.end(), std::string());
        if (port == devices.end())
            break;
        *port++ = adapter.link;
    }
    return devices;
}

} // namespace brennwerk::portnumbering
