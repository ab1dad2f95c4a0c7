// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "linewake.h"

#include <memory>
#include <utility>

// One exchange on the line: an upload, a receive run, a calibration or a
// send. Whoever started it may end it with kill(), from any thread: that
// ends this job at its next step on the line and no other, and a job not
// begun yet ends as it begins. An upload, a receive run or a calibration
// reports its end once, by the worker's signal for its kind.
class LineJob {
public:
    // lineWake: what the line's thread sleeps on between steps.
    explicit LineJob(std::shared_ptr<brennwerk::LineWake> lineWake)
        : m_lineWake(std::move(lineWake))
    {
    }

    void kill()
    {
        m_stop.wake();
        m_lineWake->wake();
    }
    bool killed() const { return m_stop.woken(); }
    // Set by kill() and never cleared: the job's waits on the line end on it.
    const brennwerk::LineWake &stop() const { return m_stop; }

private:
    brennwerk::LineWake m_stop;
    std::shared_ptr<brennwerk::LineWake> m_lineWake;
};
