// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace brennwerk {

// The name under which a port counts as named on the command line: two
// arguments with the same identity name one port twice.
std::string portIdentity(const std::string &argument, const std::string &device);

} // namespace brennwerk
