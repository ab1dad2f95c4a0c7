// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/line/linerun.h"
#include "gui/line/linespeed.h"

#include <memory>
#include <optional>

namespace brennwerk {
class ComLine;
}
class CalibrationJob;

// A calibration run on the line's thread: a probe every 25 ms, up to 150,
// until the chip answers one, at the firmware's speed; the line returns to
// the speed chosen as the run ends, however it ends.
class CalibrationRun final : public LineRun {
public:
    CalibrationRun(brennwerk::ComLine &line, LineSpeed &speed, std::shared_ptr<CalibrationJob> job);

    LineJob &job() override;
    bool begin() override;
    Wait nextWait() const override;
    bool step() override;
    void end(const QString &failure) override;

private:
    brennwerk::ComLine &m_line;
    LineSpeed &m_speed;
    std::shared_ptr<CalibrationJob> m_job;
    // From its begin, when the run before it has ended, to its own end.
    std::optional<BoardSpeedHold> m_boardSpeed;
    // The number of the next probe and when it is due.
    int m_probe = 1;
    double m_probeDue = 0;
};
