// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/line/linejob.h"

#include <utility>

LineJob::LineJob(std::shared_ptr<brennwerk::LineWake> lineWake)
    : m_lineWake(std::move(lineWake))
{
}

void LineJob::kill()
{
    m_stop.wake();
    m_lineWake->wake();
}

// The job stays alive until its report is delivered, whoever let go of it
// meanwhile. Reports posted from the line's thread to objects of the
// window's thread come there in the order they were posted.
void LineJob::post(std::function<void()> deliver)
{
    QMetaObject::invokeMethod(
        this, [self = shared_from_this(), deliver = std::move(deliver)] { deliver(); }, Qt::QueuedConnection);
}

void LineJob::reportProgress(int processed, int total)
{
    post([this, processed, total] { emit progressChanged(processed, total); });
}

void LineJob::reportResult(int error, const QString &errorText)
{
    post([this, error, errorText] {
        m_error = error;
        m_errorText = errorText;
        emit result(this);
    });
}

void LineJob::reportStopped(const QString &failure)
{
    reportResult(failure.isEmpty() ? KilledJobError : LineError, failure);
}

void UploadJob::reportGreetingFailed(const QString &portFailure)
{
    post([this, portFailure] { emit greetingFailed(portFailure); });
}

void UploadJob::Course::progress(int processed, int total)
{
    m_job.reportProgress(processed, total);
}

void UploadJob::Course::wordConfirmed(int word)
{
    m_job.post([job = &m_job, word] { emit job->wordConfirmed(word); });
}

void UploadJob::Course::statusChanged(brennwerk::TransferStatus status)
{
    m_job.post([job = &m_job, status] { emit job->statusChanged(status); });
}

void ReceiveJob::reportReceived(QByteArray bytes, brennwerk::Arrivals arrivals)
{
    post([this, bytes = std::move(bytes), arrivals = std::move(arrivals)] { emit bytesReceived(bytes, arrivals); });
}

void CalibrationJob::reportProbe(int number)
{
    post([this, number] { emit probe(number); });
}

void CalibrationJob::reportAnswer(int byte)
{
    post([this, byte] { emit answered(byte); });
}
