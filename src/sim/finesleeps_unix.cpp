// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/finesleeps.h"

// The kernel's timers end a sleep to the microsecond already.
FineSleeps::FineSleeps() = default;

FineSleeps::~FineSleeps() = default;
