// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/system/filedescriptor_unix.h"

#include <string>

namespace InstanceManager::detail {

using brennwerk::FileDescriptor;

// Throws std::runtime_error for the system error code (an errno value) about subject.
[[noreturn]] void throwSystemError(int code, const std::string &subject);

} // namespace InstanceManager::detail
