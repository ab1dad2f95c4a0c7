// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

// Which device a port number reaches when the settings name none for it.
// USB serial adapters come and go; the system names each one under
// /dev/serial by the USB socket it hangs on (by-path) and by its own
// identity (by-id). Numbering them by those names gives the same adapter in
// the same socket the same number after a restart or a replug.
namespace brennwerk::portnumbering {

// The ports the window offers: "COM1" to "COM12".
constexpr int numberedPorts = 12;
// The numbers below stay the machine's own ports.
constexpr int firstAdapterPort = 5;

struct SerialAdapter {
    std::string link;   // the first by-path link of the adapter, else its first by-id link
    std::string device; // the device the link leads to
};

// The adapters present under serialFolder (none for an empty name): those with a by-path link in the
// order of their link names, then those with only a by-id link in the same
// order. An adapter is the device its links lead to; a link that leads
// nowhere is no adapter.
std::vector<SerialAdapter> serialAdapters(const std::string &serialFolder);

// The device each port reaches; entries[i] is what the settings name for
// port i + 1 (empty for nothing). A port with an entry reaches it. From
// firstAdapterPort up, the ports without one take the adapters that no entry
// names (by link or by device), in order, each through its link. The others
// stay empty: the platform's own port of that number.
std::vector<std::string> numberPorts(const std::vector<std::string> &entries, const std::string &serialFolder);

} // namespace brennwerk::portnumbering
