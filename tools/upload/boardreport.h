// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "upload/boardset.h"

#include <string>
#include <vector>

namespace brennwerk {

// The line a board of a run of several gets as it ends: its port as named,
// its device, the result and the reason, separated by tabs.
std::string boardLine(const Board &board, const UploadOutcome &outcome);

// The line after the boards: how many there were and how many ended in
// each result.
std::string summaryLine(const std::vector<UploadOutcome> &outcomes);

} // namespace brennwerk
