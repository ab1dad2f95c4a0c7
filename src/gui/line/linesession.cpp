// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/line/linesession.h"

#include "gui/line/linejob.h"
#include "serial/linewake.h"

#include <algorithm>
#include <utility>

using brennwerk::ComLine;

namespace {

// How often an open port is looked at for a device that has gone: a pulled
// adapter tells nobody, and a port no one reads from would stay green.
constexpr double lookInterval = 200;

// The failure's words win over the device tried, so reason names the device only while no failure
// is recorded.
LinePort portOf(const ComLine &line)
{
    LinePort port;
    port.state = line.state();
    port.caption = QString::fromStdString(line.caption());
    const std::string failure = line.openFailureReason();
    port.reason = QString::fromStdString(failure.empty() ? line.triedDevice() : failure);
    port.comNr = line.comNr();
    return port;
}

} // namespace

LineSession::ReportingLine::ReportingLine(brennwerk::PortTable &ports, LineReports &reports)
    : ComLine(ports)
    , m_reports(reports)
{
}

void LineSession::ReportingLine::stateChanged()
{
    m_reports.portChanged(portOf(*this));
}

LineSession::LineSession(brennwerk::PortTable &ports, LineReports &reports, const brennwerk::LineWake &wake)
    : m_line(ports, reports)
    , m_speed(m_line, reports)
    , m_reports(reports)
    , m_wake(wake)
{
}

void LineSession::openPort(int port)
{
    m_line.schliessen();
    m_line.setComNr(port);
    m_line.openForBoard(port);
    // The speed is set anew after each opening, here as in flush().
    m_speed.apply();
}

void LineSession::setBaud(int baud)
{
    m_speed.choose(baud);
}

void LineSession::send(const QByteArray &bytes, LineJob &job)
{
    m_line.setStop(&job.stop());
    m_line.sendeString(bytes.toStdString());
    // A send can come while a run is going on; the line then goes back to that run's stop, so its
    // kill still ends its waits.
    m_line.setStop(m_run ? &m_run->job().stop() : nullptr);
    job.reportResult(job.killed() ? LineJob::KilledJobError : LineJob::NoError);
}

void LineSession::flush(int port)
{
    // An empty buffer leaves the port open and untouched.
    if (m_line.pufferleer())
        return;
    m_line.schliessen();
    m_line.openForBoard(port);
    m_speed.apply();
}

void LineSession::start(std::unique_ptr<LineRun> run)
{
    // The old run is ended and destroyed before the new one begins, so whatever it holds on the
    // line is released first.
    endRun();
    m_run = std::move(run);
    // Set before begin(), because a run may do all its work there and must already be killable.
    m_line.setStop(&m_run->job().stop());
    if (!m_run->begin())
        runEnded();
}

void LineSession::close()
{
    endRun();
    m_line.schliessen();
}

void LineSession::fail(const QString &reason)
{
    // The run's job reports its result before the failure itself is reported.
    endRun(reason);
    m_reports.failed(reason);
}

void LineSession::endRun(const QString &failure)
{
    // m_run is already empty while end() runs, so a run is ended once; without one this does
    // nothing.
    if (const auto run = std::exchange(m_run, {}))
        run->end(failure);
    m_line.setStop(nullptr);
}

void LineSession::runEnded()
{
    m_run.reset();
    m_line.setStop(nullptr);
}

void LineSession::runOn()
{
    // Looked at before the sleep, so a killed run neither waits nor takes another step.
    if (m_run && m_run->job().killed())
        endRun();
    if (m_line.zeit() >= m_nextLook)
        lookAtPort();
    sleepUntil(m_run ? m_run->nextWait() : LineRun::Wait{});
    // Requests and kills that woke the sleep come first.
    if (m_run && !m_wake.woken() && !m_run->step())
        runEnded();
}

void LineSession::sleepUntil(LineRun::Wait wait)
{
    const double now = m_line.zeit();
    double deadline = wait.until;
    // An open port limits each sleep to the next look: at 1000, with a probe due at 1025 and the
    // look at 1200, the sleep is 25; with no run it is 200.
    if (m_line.comNr() != 0)
        deadline = deadline < 0 ? m_nextLook : std::min(deadline, m_nextLook);
    // Without a port no input can come but through a request, which wakes.
    if (deadline < 0)
        m_wake.sleep(-1);
    else if (const double left = deadline - now; left <= 0)
        return;
    else if (wait.input)
        m_line.awaitInput(left, &m_wake);
    else
        m_wake.sleep(left);
}

void LineSession::lookAtPort()
{
    // Counted from now and not from the missed time, so a long step is not followed by several
    // looks in a row.
    m_nextLook = m_line.zeit() + lookInterval;
    m_line.checkPresence();
}
