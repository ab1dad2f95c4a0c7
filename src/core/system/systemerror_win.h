// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace brennwerk {

// The sentence for a Windows error code (GetLastError), as errnoText gives
// it for an errno value; an unknown code keeps the system's own message,
// marked as such.
std::string windowsErrorText(unsigned long code);

} // namespace brennwerk
