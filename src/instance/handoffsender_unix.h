#pragma once

#include <optional>
#include <string>

namespace InstanceManager::detail {

// Sends argument to the first copy listening at socketPath and waits for its reply,
// without a time limit. Nothing when nobody listens there; a connection that breaks
// before the reply has come gives 0. Throws on any other failure.
std::optional<int> sendHandOff(const std::string &socketPath, const std::string &argument);

} // namespace InstanceManager::detail
