// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace brennwerk {

// A program start reports a number: 32 and above means started, below that
// the number tells why it failed. The values are those of the Windows
// program start; other platforms map their causes onto them.
namespace programstart {
constexpr int outOfResources = 0;
constexpr int fileNotFound = 2;
constexpr int pathNotFound = 3;
constexpr int accessDenied = 5;
constexpr int outOfMemory = 8;
constexpr int badFormat = 11;
constexpr int generalFailure = 31;
constexpr int started = 32;
} // namespace programstart

bool startFailed(int result);

// The text a user sees for a failed start (UTF-8).
std::string startFailureText(int result);

} // namespace brennwerk
