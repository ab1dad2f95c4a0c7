// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "serial/comline.h"

#include <functional>

class LineWorker;

// What a test does on the line that the window never does: runs a request
// of its own there, in turn with the window's requests.
class LineWorkerAccess {
public:
    // Runs request on the line's thread, then done, if any, on the window's
    // thread; returns at once.
    static void runOnLine(LineWorker &worker, std::function<void(brennwerk::ComLine &)> request,
                          std::function<void()> done = {});
};
