// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/bootloader/bootloadertransfer.h"
#include "core/values/arrivals.h"
#include "serial/linewake.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

// One exchange on the line: an upload, a receive run, a calibration or a
// send. Its start returns it at once; it lives on the window's thread and
// reports by its own signals there. Whoever started it may end it with
// kill(), from any thread: that ends this job at its next step on the line
// and no other, and a job not begun yet ends as it begins. Every kind but
// the send ends with its own `finished` exactly once, then ended().
class LineJob : public QObject {
    Q_OBJECT
public:
    // lineWake: what the line's thread sleeps on between steps.
    explicit LineJob(std::shared_ptr<brennwerk::LineWake> lineWake);

    void kill();
    bool killed() const { return m_stop.woken(); }
    // Set by kill() and never cleared: the job's waits on the line end on it.
    const brennwerk::LineWake &stop() const { return m_stop; }

signals:
    // Right after the kind's `finished`.
    void ended();

private:
    brennwerk::LineWake m_stop;
    std::shared_ptr<brennwerk::LineWake> m_lineWake;
};

// The upload's course, as the transfer tells it, and its result.
class UploadJob : public LineJob {
    Q_OBJECT
public:
    using LineJob::LineJob;

signals:
    void progressReset(int maximum);
    void progressStep();
    void wordConfirmed(int word);
    void statusChanged(brennwerk::TransferStatus status);
    // portFailure: why the upload's port did not open; empty when it did.
    void greetingFailed(const QString &portFailure);
    // reason: empty after a success, else why the upload failed.
    void finished(bool success, const QString &reason);
};

// A receive run: what comes, until it is killed.
class ReceiveJob : public LineJob {
    Q_OBJECT
public:
    using LineJob::LineJob;

signals:
    // arrivals: when the bytes came.
    void bytesReceived(const QByteArray &bytes, const brennwerk::Arrivals &arrivals);
    void finished();
};

// How a calibration run ended.
enum class CalibrationEnd { Found, NotFound, Stopped };

// A calibration run: a probe every 25 ms until the chip answers.
class CalibrationJob : public LineJob {
    Q_OBJECT
public:
    using LineJob::LineJob;

signals:
    void probe(int number, bool answered);
    void finished(CalibrationEnd end);
};
