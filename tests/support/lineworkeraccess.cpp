// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/lineworkeraccess.h"

#include "gui/line/linesession.h"
#include "gui/line/lineworker.h"

// Queues one closure on the worker that runs the request on the session's ComLine and then, if
// done is not empty, hands done to the worker's report. The worker is captured by reference, so it
// must outlive the queued closure.
void LineWorkerAccess::runOnLine(LineWorker &worker, std::function<void(brennwerk::ComLine &)> request,
                                 std::function<void()> done)
{
    worker.enqueue([&worker, request = std::move(request), done = std::move(done)](LineSession &session) {
        request(session.line());
        if (done)
            worker.report(done);
    });
}
