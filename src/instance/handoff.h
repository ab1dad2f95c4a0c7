#pragma once

#include <cstddef>
#include <string>

// What both platform files share: taking a received hand-off and the error text.
namespace InstanceManager::detail {

// Stores the text before the first NUL within the cbData bytes at data (all of
// them when there is none) in ReceivedParam, calls OnSecondInstance when set and
// returns the reply for the sender, which is always 1.
int takeHandOff(const char *data, std::size_t cbData);

// The first command-line argument as it travels: an absolute path, resolved in
// this copy's working folder; empty when there is none.
std::string handOffArgument(int argc, char **argv);

// The text of a failed system call as the user sees it.
std::string systemErrorText(unsigned long code, const std::string &systemText, const std::string &subject);

} // namespace InstanceManager::detail
