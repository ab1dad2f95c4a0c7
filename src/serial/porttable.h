// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "serial/serialdevice.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace brennwerk {

// What the lines of one program share, as they share the ports themselves:
// where each port number leads, the device open for each port (its slot),
// the record every line setting goes through, and the millisecond clock.
// Each program's main creates one and hands it to its lines.
class PortTable {
public:
    // The device a numbered port leads to; empty for the platform's own name.
    using DeviceMap = std::function<std::string(int port)>;
    // Opens a device of the program's own; called on the line's thread.
    using DeviceOpener = std::function<OpenedDevice()>;

    explicit PortTable(DeviceMap deviceMap = {});
    ~PortTable();
    PortTable(const PortTable &) = delete;
    PortTable &operator=(const PortTable &) = delete;

    // The device of port n; empty for a number that is no port of this table.
    std::string deviceOfPort(int port) const;
    // Makes a device a port of this table: the numbered port that leads to
    // it, else a port of its own after the numbered ones.
    int addDevice(const std::string &path);
    // Makes a device of the program's own a port of its own after the
    // numbered ones; `name` stands for its device, `caption` for the port.
    // Added again under the same name, it keeps its port and opens anew.
    int addDevice(const std::string &name, const std::string &caption, DeviceOpener open);
    // What the port's panel shows while it is open: "COM n", or the caption
    // of a device of the program's own.
    std::string caption(int port) const;

    // Opens port n into its slot, closing what the slot held first; the
    // device, or none when port n cannot be opened, and then why.
    LineDevice *open(int port, OpenedDevice &why);
    void close(int port);
    // The device open for port n, or none.
    LineDevice *device(int port) const;

    // The shared line-settings record.
    LineSettings &settings() { return m_settings; }

    // Where other programs' lock files on ports are looked for and ours is
    // made (in the first that takes it); by default the system's folders.
    void setLockFolders(std::vector<std::string> folders) { m_lockFolders = std::move(folders); }

    void startClock();
    double elapsedMs() const;

    // Whether a wait spends its last fraction spinning on the clock, so that
    // it ends on time rather than when the system wakes it (on by default).
    // Many lines waiting at once turn it off where the system's sleeps are
    // sharp: their spinning would take the cores they all need.
    void setSpinningWaits(bool on) { m_spinningWaits = on; }
    bool spinningWaits() const { return m_spinningWaits; }

private:
    struct AddedDevice {
        std::string name; // its path, for a device of the system
        std::string caption;
        DeviceOpener open; // none for a path
    };
    const AddedDevice *addedDevice(int port) const;

    DeviceMap m_deviceMap;
    std::vector<AddedDevice> m_addedDevices;
    std::map<int, std::unique_ptr<LineDevice>> m_slots;
    LineSettings m_settings;
    std::vector<std::string> m_lockFolders = SerialDevice::systemLockFolders();
    std::chrono::steady_clock::time_point m_clockStart = std::chrono::steady_clock::now();
    bool m_spinningWaits = true;
};

} // namespace brennwerk
