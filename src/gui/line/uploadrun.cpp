// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/line/uploadrun.h"

#include "gui/line/linejob.h"
#include "gui/line/linespeed.h"
#include "serial/lineupload.h"

#include <utility>

UploadRun::UploadRun(brennwerk::ComLine &line, LineSpeed &speed, std::shared_ptr<UploadJob> job,
                     std::shared_ptr<const brennwerk::FlashTable> image, brennwerk::TransferPace pace, int port)
    : m_line(line)
    , m_speed(speed)
    , m_job(std::move(job))
    , m_image(std::move(image))
    , m_pace(pace)
    , m_port(port)
{
}

LineJob &UploadRun::job()
{
    return *m_job;
}

bool UploadRun::begin()
{
    const BoardSpeedHold boardSpeed(m_speed);
    const brennwerk::LineUpload upload = brennwerk::uploadOnPort(m_line, m_port, *m_image, m_pace, m_job->course());
    const QString reason = QString::fromStdString(upload.reason());
    if (upload.greetingFailed())
        m_job->reportGreetingFailed(upload.portFailure.empty() ? QString() : reason);
    if (upload.success())
        m_job->reportResult(LineJob::NoError);
    else if (upload.transfer.stopped && m_job->killed())
        m_job->reportResult(LineJob::KilledJobError, reason);
    else
        m_job->reportResult(UploadJob::UploadFailedError, reason);
    return false;
}

void UploadRun::end(const QString &failure)
{
    m_job->reportStopped(failure);
}
