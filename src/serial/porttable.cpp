// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "serial/porttable.h"

#include "core/system/portnumbering.h"

namespace brennwerk {

using portnumbering::numberedPorts;

// Resolves port numbers to devices and owns those that are open. Numbers from 1 to numberedPorts
// go through the map or the platform's names; higher ones index the added devices, a list that
// never shrinks, so a number once given stays good. open() fills a port's slot and device() lends
// its pointer, which close() or a reopening makes invalid.
PortTable::PortTable(DeviceMap deviceMap)
    : m_deviceMap(std::move(deviceMap))
{
}

PortTable::~PortTable() = default;

std::string PortTable::deviceOfPort(int port) const
{
    if (port >= 1 && port <= numberedPorts) {
        std::string mapped = m_deviceMap ? m_deviceMap(port) : std::string();
        return mapped.empty() ? SerialDevice::portName(port) : mapped;
    }
    const AddedDevice *added = addedDevice(port);
    return added ? added->name : std::string();
}

const PortTable::AddedDevice *PortTable::addedDevice(int port) const
{
    // Port numberedPorts + 1 is index 0. A lower port wraps to a huge index, but the port test
    // rejects it before any access.
    const auto index = static_cast<std::size_t>(port - numberedPorts - 1);
    return port > numberedPorts && index < m_addedDevices.size() ? &m_addedDevices[index] : nullptr;
}

int PortTable::addDevice(const std::string &path)
{
    // A path that a port already leads to, numbered or added, gets that port again.
    for (int port = 1; port <= numberedPorts + static_cast<int>(m_addedDevices.size()); ++port)
        if (deviceOfPort(port) == path)
            return port;
    m_addedDevices.push_back({path, {}, {}});
    return numberedPorts + static_cast<int>(m_addedDevices.size());
}

int PortTable::addDevice(const std::string &name, const std::string &caption, DeviceOpener open)
{
    for (std::size_t index = 0; index < m_addedDevices.size(); ++index) {
        // Entries added by path have no opener and are passed over, even under an equal name.
        if (m_addedDevices[index].open && m_addedDevices[index].name == name) {
            m_addedDevices[index] = {name, caption, std::move(open)};
            return numberedPorts + static_cast<int>(index) + 1;
        }
    }
    m_addedDevices.push_back({name, caption, std::move(open)});
    return numberedPorts + static_cast<int>(m_addedDevices.size());
}

std::string PortTable::caption(int port) const
{
    const AddedDevice *added = addedDevice(port);
    return added && added->open ? added->caption : "COM " + std::to_string(port);
}

LineDevice *PortTable::open(int port, OpenedDevice &why)
{
    // Comes first so that the old device lets go of the port; after a failed open the slot is
    // therefore empty.
    close(port);
    const AddedDevice *added = addedDevice(port);
    why = added && added->open ? added->open() : SerialDevice::open(deviceOfPort(port), m_lockFolders);
    if (!why.device)
        return nullptr;
    // The slot takes ownership, so why.device is empty after a success too.
    return (m_slots[port] = std::move(why.device)).get();
}

void PortTable::close(int port)
{
    m_slots.erase(port);
}

LineDevice *PortTable::device(int port) const
{
    const auto slot = m_slots.find(port);
    return slot == m_slots.end() ? nullptr : slot->second.get();
}

void PortTable::startClock()
{
    m_clockStart = std::chrono::steady_clock::now();
}

double PortTable::elapsedMs() const
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_clockStart).count();
}

} // namespace brennwerk
