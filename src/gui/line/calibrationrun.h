// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/line/linerun.h"

#include <memory>

namespace brennwerk {
class ComLine;
}
class CalibrationJob;

// A calibration run on the line's thread: a probe every 25 ms, up to 150,
// until the chip answers one.
class CalibrationRun final : public LineRun {
public:
    CalibrationRun(brennwerk::ComLine &line, std::shared_ptr<CalibrationJob> job);

    LineJob &job() override;
    bool begin() override;
    Wait nextWait() const override;
    bool step() override;
    void end(const QString &failure) override;

private:
    brennwerk::ComLine &m_line;
    std::shared_ptr<CalibrationJob> m_job;
    // The number of the next probe and when it is due.
    int m_probe = 1;
    double m_probeDue = 0;
};
