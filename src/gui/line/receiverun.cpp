// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/line/receiverun.h"

#include "gui/line/linejob.h"
#include "serial/comline.h"

#include <utility>

namespace {

// A receive run reports what came at most every third screen frame, 20
// times a second: a little faster than the usual terminals, and no more
// painting. Whatever comes meanwhile waits in the port.
constexpr double reportInterval = 50;

} // namespace

ReceiveRun::ReceiveRun(brennwerk::ComLine &line, std::shared_ptr<ReceiveJob> job)
    : m_line(line)
    , m_job(std::move(job))
{
}

LineJob &ReceiveRun::job()
{
    return *m_job;
}

bool ReceiveRun::begin()
{
    m_began = m_line.zeit();
    m_reportedAt = m_line.zeit() - reportInterval;
    return true;
}

// While bytes flow, or with bytes to report, the next report is the time to
// wake; after a quiet spell the first byte that comes is reported at once.
LineRun::Wait ReceiveRun::nextWait() const
{
    if (m_flowing || !m_received.isEmpty())
        return {m_reportedAt + reportInterval, false};
    return {-1, true};
}

bool ReceiveRun::step()
{
    // A line that never runs dry must still be reported on time.
    const double readUntil = m_line.zeit() + reportInterval;
    const auto before = m_received.size();
    for (double now = m_line.zeit(); !m_line.pufferleer() && now < readUntil; now = m_line.zeit()) {
        m_arrivals.mark(std::size_t(m_received.size()), (now - m_began) / 1000);
        m_received.append(static_cast<char>(m_line.leseByte()));
    }
    m_flowing = m_received.size() != before;
    if (!m_received.isEmpty() && m_line.zeit() >= m_reportedAt + reportInterval)
        reportReceived();
    return true;
}

void ReceiveRun::end(const QString &failure)
{
    reportReceived();
    m_job->reportStopped(failure);
}

void ReceiveRun::reportReceived()
{
    m_reportedAt = m_line.zeit();
    if (!m_received.isEmpty())
        m_job->reportReceived(std::exchange(m_received, {}), std::exchange(m_arrivals, {}));
}
