// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>
#include <ctime>

namespace brennwerk {

// A wait of `milliseconds` (none below 0) for ppoll.
inline timespec timespanOf(double milliseconds)
{
    const auto nanoseconds = static_cast<long long>(std::max(milliseconds, 0.0) * 1e6);
    return {static_cast<time_t>(nanoseconds / 1'000'000'000), static_cast<long>(nanoseconds % 1'000'000'000)};
}

} // namespace brennwerk
