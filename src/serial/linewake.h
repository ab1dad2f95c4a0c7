// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

namespace brennwerk {

// Ends a sleep on the line from another thread: a request for the line's
// worker reaches it at once instead of after the wait it is in. Set by
// wake() until clear(); every wait on the line returns while it is set.
class LineWake {
public:
    LineWake();
    ~LineWake();
    LineWake(const LineWake &) = delete;
    LineWake &operator=(const LineWake &) = delete;

    // From any thread.
    void wake();
    void clear();
    bool woken() const;
    // Sleeps until woken or `milliseconds` have passed; a negative time has no limit.
    void sleep(double milliseconds) const;
    // The same, and ends as well when `also` is woken (none: as above).
    void sleep(double milliseconds, const LineWake *also) const;

    // An eventfd on Unix, a manual-reset event on Windows.
    std::intptr_t nativeHandle() const { return m_handle; }

private:
    std::intptr_t m_handle;
};

} // namespace brennwerk
