// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>

namespace InstanceManager::detail {

// Sends argument to the first copy listening at socketPath and waits for its reply.
// Nothing when nobody listens there; a connection that breaks before the reply has
// come gives 0. Throws when the first copy has not taken the message or replied
// within the wait for a hand-off (each step waits at most that long), and on any
// other failure.
std::optional<int> sendHandOff(const std::string &socketPath, const std::string &argument);

} // namespace InstanceManager::detail
