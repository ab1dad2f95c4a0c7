// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/finesleeps.h"

#include <windows.h>

#include <timeapi.h>

FineSleeps::FineSleeps()
{
    timeBeginPeriod(1);
}

FineSleeps::~FineSleeps()
{
    timeEndPeriod(1);
}
