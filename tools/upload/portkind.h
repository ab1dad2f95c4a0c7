// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace brennwerk {

// What stands behind a port's device, told without opening it: opening a
// serial port already acts on its lines. Serial: a terminal device, as
// serial ports, USB adapters and pseudo-terminals are; OtherDevice: a device
// of another kind, such as /dev/null; Other: a pipe or a socket.
enum class PortKind { Missing, Serial, File, Folder, OtherDevice, Other };

PortKind portKind(const std::string &device);

} // namespace brennwerk
