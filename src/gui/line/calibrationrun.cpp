// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/line/calibrationrun.h"

#include "gui/line/linejob.h"
#include "serial/comline.h"

#include <utility>

namespace {

// Bits alternating one and zero: the chip times them to find its clock.
constexpr int probeByte = 85;
constexpr double probeInterval = 25;
constexpr int maxProbes = 150;
// How long the chip has to answer a probe before the run looks.
constexpr double answerTime = 10;

} // namespace

CalibrationRun::CalibrationRun(brennwerk::ComLine &line, LineSpeed &speed, std::shared_ptr<CalibrationJob> job)
    : m_line(line)
    , m_speed(speed)
    , m_job(std::move(job))
{
}

LineJob &CalibrationRun::job()
{
    return *m_job;
}

bool CalibrationRun::begin()
{
    m_boardSpeed.emplace(m_speed);
    // An answer left from an earlier run must not end this one.
    while (!m_line.pufferleer() && !m_job->killed())
        m_line.leseByte();
    m_line.warte(answerTime);
    m_probeDue = m_line.zeit() + probeInterval;
    return true;
}

LineRun::Wait CalibrationRun::nextWait() const
{
    return {m_probeDue, false};
}

bool CalibrationRun::step()
{
    if (m_line.zeit() < m_probeDue)
        return true;
    // A line that takes nothing would hold the probe for a second; the kill ends that wait.
    m_line.sendeByte(probeByte);
    m_line.warte(answerTime);
    const bool answered = !m_line.pufferleer();
    m_job->reportProbe(m_probe);
    if (answered) {
        // The Taktfinder answers with the value it found: the user is told it.
        m_job->reportAnswer(m_line.leseByte());
        m_job->reportResult(LineJob::NoError);
        return false;
    }
    m_job->reportProgress(m_probe, maxProbes);
    if (++m_probe > maxProbes) {
        m_job->reportResult(CalibrationJob::NotFoundError, QStringLiteral("Kein OSCCAL-Wert gefunden"));
        return false;
    }
    m_probeDue += probeInterval;
    return true;
}

void CalibrationRun::end(const QString &failure)
{
    m_job->reportStopped(failure);
}
