// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What both platform files share: taking a received hand-off and the error texts.
namespace InstanceManager::detail {

// What the first copy answers to every hand-off.
constexpr int handOffReply = 1;
// How long a later copy waits for its turn and then for the running copy's reply.
constexpr unsigned handOffWaitMs = 5000;

// The text before the first NUL within the cbData bytes at data; all of them when there is none.
std::string handOffText(const char *data, std::size_t cbData);

// Keeps a received text for deliverHandOffs. The first copy answers the
// sender after this and before it delivers, since loading may show a box.
void receiveHandOff(std::string text);

// Sets ReceivedParam to each kept text in turn and calls OnSecondInstance when set.
// Called again while a call runs (from the loop of a box it shows), it leaves the
// texts kept meanwhile to that call, which delivers them once the box has closed.
void deliverHandOffs();

// The first of the command line's arguments (UTF-8) as it travels: an absolute
// path, resolved in this copy's working folder; empty when there is none.
std::string handOffArgument(const std::vector<std::string> &arguments);

// The path resolved in this copy's working folder, in the platform's own way
// and in the form it travels in.
std::string absolutePath(const std::string &path);

// Why a later copy ends without having handed argument over.
std::string handOffFailureText(const std::string &argument);

// The text of a failed system call as the user sees it.
std::string systemErrorText(unsigned long code, const std::string &systemText, const std::string &subject);

} // namespace InstanceManager::detail
