// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "instance/systemerror_unix.h"
#include "instance/handoff.h"

#include "core/system/systemerror.h"

#include <stdexcept>

namespace InstanceManager::detail {

void throwSystemError(int code, const std::string &subject)
{
    throw std::runtime_error(systemErrorText(static_cast<unsigned long>(code), brennwerk::errnoText(code), subject));
}

} // namespace InstanceManager::detail
