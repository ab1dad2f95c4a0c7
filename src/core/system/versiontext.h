// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

namespace brennwerk {

// The answer to --version, in the GNU form: the program, the version, the
// copyright and the licence.
std::string versionText(std::string_view program);

} // namespace brennwerk
