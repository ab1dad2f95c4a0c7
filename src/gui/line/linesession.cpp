// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/line/linesession.h"

#include "gui/line/linejob.h"
#include "serial/lineupload.h"
#include "serial/linewake.h"

#include <algorithm>
#include <utility>

using brennwerk::ComLine;

namespace {

// How often an open port is looked at for a device that has gone: a pulled
// adapter tells nobody, and a port no one reads from would stay green.
constexpr double lookInterval = 200;
// A receive run reports what came at most every third screen frame, 20
// times a second: a little faster than the usual terminals, and no more
// painting. Whatever comes meanwhile waits in the port.
constexpr double reportInterval = 50;
// Bits alternating one and zero: the chip times them to find its clock.
constexpr int probeByte = 85;
constexpr double probeInterval = 25;
constexpr int maxProbes = 150;
// How long the chip has to answer a probe before the run looks.
constexpr double answerTime = 10;

// Emits the job's signal on the window's thread, as the line's reports arrive there.
template <typename Job, typename Emit>
void report(LineReports &reports, const std::shared_ptr<Job> &job, Emit emitSignal)
{
    reports.deliver([job, emitSignal = std::move(emitSignal)] { emitSignal(*job); });
}

// The upload's course, told to its job.
class UploadCourse final : public brennwerk::TransferEvents {
public:
    UploadCourse(LineReports &reports, std::shared_ptr<UploadJob> job)
        : m_reports(reports)
        , m_job(std::move(job))
    {
    }

    void progressReset(int maximum) override
    {
        report(m_reports, m_job, [maximum](UploadJob &job) { emit job.progressReset(maximum); });
    }
    void progressStep() override
    {
        report(m_reports, m_job, [](UploadJob &job) { emit job.progressStep(); });
    }
    void wordConfirmed(int word) override
    {
        report(m_reports, m_job, [word](UploadJob &job) { emit job.wordConfirmed(word); });
    }
    void statusChanged(brennwerk::TransferStatus status) override
    {
        report(m_reports, m_job, [status](UploadJob &job) { emit job.statusChanged(status); });
    }

private:
    LineReports &m_reports;
    std::shared_ptr<UploadJob> m_job;
};

void endUpload(LineReports &reports, const std::shared_ptr<UploadJob> &job, bool success, const QString &reason)
{
    report(reports, job, [success, reason](UploadJob &job) {
        emit job.finished(success, reason);
        emit job.ended();
    });
}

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
    , m_reports(reports)
    , m_wake(wake)
{
}

void LineSession::openPort(int port)
{
    m_line.schliessen();
    m_line.setComNr(port);
    m_line.openForBoard(port);
}

void LineSession::send(const QByteArray &bytes, const LineJob &job)
{
    m_line.sendeString(bytes.toStdString(), &job.stop());
}

void LineSession::flush(int port)
{
    if (m_line.pufferleer())
        return;
    m_line.schliessen();
    m_line.openForBoard(port);
}

void LineSession::upload(const brennwerk::FlashTable &image, brennwerk::TransferPace pace, int port,
                         std::shared_ptr<UploadJob> job)
{
    endRun();
    m_upload = job;
    UploadCourse course(m_reports, job);
    const brennwerk::LineUpload upload = brennwerk::uploadOnPort(m_line, port, image, pace, course, &job->stop());
    m_upload.reset();
    if (upload.greetingFailed()) {
        const QString portFailure = upload.portFailure.empty() ? QString() : QString::fromStdString(upload.reason());
        report(m_reports, job, [portFailure](UploadJob &job) { emit job.greetingFailed(portFailure); });
    }
    endUpload(m_reports, job, upload.success(), QString::fromStdString(upload.reason()));
}

void LineSession::startReceive(std::shared_ptr<ReceiveJob> job)
{
    endRun();
    m_receive = std::move(job);
    m_received.clear();
    m_arrivals = {};
    m_runBegan = m_line.zeit();
    m_flowing = false;
    m_reportedAt = m_line.zeit() - reportInterval;
}

void LineSession::startCalibration(std::shared_ptr<CalibrationJob> job)
{
    endRun();
    m_calibration = std::move(job);
    // An answer left from an earlier run must not end this one.
    while (!m_line.pufferleer() && !m_calibration->killed())
        m_line.leseByte();
    m_line.warte(answerTime);
    m_probe = 1;
    m_probeDue = m_line.zeit() + probeInterval;
}

void LineSession::close()
{
    endRun();
    m_line.schliessen();
}

void LineSession::fail(const QString &reason)
{
    endRun(reason);
    m_reports.failed(reason);
}

void LineSession::endRun(const QString &failure)
{
    if (const auto upload = std::exchange(m_upload, {})) {
        endUpload(m_reports, upload, false, failure);
    } else if (m_receive) {
        reportReceived();
        report(m_reports, std::exchange(m_receive, {}), [](ReceiveJob &job) {
            emit job.finished();
            emit job.ended();
        });
    } else if (m_calibration) {
        endCalibration(CalibrationEnd::Stopped);
    }
}

void LineSession::runOn()
{
    const bool killed = (m_receive && m_receive->killed()) || (m_calibration && m_calibration->killed());
    if (killed)
        endRun();
    if (m_line.zeit() >= m_nextLook)
        lookAtPort();
    if (m_receive)
        receiveStep();
    else if (m_calibration)
        calibrationStep();
    else
        sleepUntil(-1, false);
}

void LineSession::receiveStep()
{
    // While bytes flow, or with bytes to report, the next report is the time
    // to wake; after a quiet spell the first byte that comes is reported at once.
    if (m_flowing || !m_received.isEmpty())
        sleepUntil(m_reportedAt + reportInterval, false);
    else
        sleepUntil(-1, true);
    // A line that never runs dry must still be reported on time.
    const double readUntil = m_line.zeit() + reportInterval;
    const auto before = m_received.size();
    for (double now = m_line.zeit(); !m_line.pufferleer() && now < readUntil; now = m_line.zeit()) {
        m_arrivals.mark(std::size_t(m_received.size()), (now - m_runBegan) / 1000);
        m_received.append(static_cast<char>(m_line.leseByte()));
    }
    m_flowing = m_received.size() != before;
    if (!m_received.isEmpty() && m_line.zeit() >= m_reportedAt + reportInterval)
        reportReceived();
}

void LineSession::reportReceived()
{
    m_reportedAt = m_line.zeit();
    if (m_received.isEmpty())
        return;
    report(m_reports, m_receive,
           [bytes = std::exchange(m_received, {}), arrivals = std::exchange(m_arrivals, {})](ReceiveJob &job) {
               emit job.bytesReceived(bytes, arrivals);
           });
}

void LineSession::calibrationStep()
{
    if (m_line.zeit() < m_probeDue) {
        sleepUntil(m_probeDue, false);
        return;
    }
    // A line that takes nothing would hold the probe for a second; its kill ends that wait.
    m_line.sendeByte(probeByte, &m_calibration->stop());
    m_line.warte(answerTime);
    // The answer byte itself means nothing; it stays for the next drain.
    const bool answered = !m_line.pufferleer();
    report(m_reports, m_calibration,
           [probe = m_probe, answered](CalibrationJob &job) { emit job.probe(probe, answered); });
    if (answered) {
        endCalibration(CalibrationEnd::Found);
        return;
    }
    if (++m_probe > maxProbes) {
        endCalibration(CalibrationEnd::NotFound);
        return;
    }
    m_probeDue += probeInterval;
}

void LineSession::endCalibration(CalibrationEnd end)
{
    report(m_reports, std::exchange(m_calibration, {}), [end](CalibrationJob &job) {
        emit job.finished(end);
        emit job.ended();
    });
}

void LineSession::sleepUntil(double until, bool watchInput)
{
    const double now = m_line.zeit();
    double deadline = until;
    if (m_line.comNr() != 0)
        deadline = deadline < 0 ? m_nextLook : std::min(deadline, m_nextLook);
    // Without a port no input can come but through a request, which wakes.
    if (deadline < 0)
        m_wake.sleep(-1);
    else if (const double left = deadline - now; left <= 0)
        return;
    else if (watchInput)
        m_line.awaitInput(left, &m_wake);
    else
        m_wake.sleep(left);
}

void LineSession::lookAtPort()
{
    m_nextLook = m_line.zeit() + lookInterval;
    m_line.checkPresence();
}
