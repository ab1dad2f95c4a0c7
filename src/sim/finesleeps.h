// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// While one lives, the system ends the program's sleeps to the millisecond,
// as the chip's slices of 1 ms need: Windows by default ends a sleep only at
// its timer's next tick, up to 15.6 ms later, which would hold back every
// echo of an upload by as much. Linux's sleeps end on time anyway.
class FineSleeps {
public:
    FineSleeps();
    ~FineSleeps();
    FineSleeps(const FineSleeps &) = delete;
    FineSleeps &operator=(const FineSleeps &) = delete;
};
