// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace InstanceManager::detail {

// The private folder where the copies of one user meet (see instancemanager.h),
// created when missing. Throws when it cannot be made or is not private.
std::string runtimeFolder();

} // namespace InstanceManager::detail
