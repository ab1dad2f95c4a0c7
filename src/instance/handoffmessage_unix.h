// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The hand-off on the socket: a 32-bit little-endian cbData, then cbData bytes (the
// argument and its terminating NUL). The reply is a signed 32-bit little-endian number.
// A sender that had the reply in time then sends handOffTaken, and only then is the
// argument taken: one that gave up closes instead, and its file is not loaded later.
namespace InstanceManager::detail {

constexpr unsigned char handOffTaken = 1;

constexpr std::size_t numberSize = 4;
// Far above any path; a larger message is dropped unanswered.
constexpr std::uint32_t maximumCbData = 64 * 1024;
// A peer must deliver its whole message within this time after it is accepted,
// and handOffTaken within this time after the reply.
constexpr int readDeadlineMilliseconds = 1000;

inline std::array<unsigned char, numberSize> encodeNumber(std::uint32_t value)
{
    return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
}

inline std::uint32_t decodeNumber(const unsigned char *bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
        | std::uint32_t(bytes[3]) << 24;
}

} // namespace InstanceManager::detail
