// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/bootloader/bootloadertransfer.h"
#include "core/values/arrivals.h"
#include "serial/linewake.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// One exchange on the line, in the shape of KDE's KJob: an upload, a receive
// run, a calibration or a send. Its start returns it at once; it lives on the
// window's thread and reports there by its signals: its progress, what its
// kind adds, and at last its result, exactly once. Whoever started it may
// end it with kill(), from any thread: that ends this job at its next step on
// the line and no other, and a job not begun yet ends as it begins.
//
// Its run on the line's thread tells it through the report...() functions,
// which return at once; each report reaches the window's thread in the
// order made, after what the line reported before, and none after the line
// has finished (LineWorker::finish()).
class LineJob : public QObject, public std::enable_shared_from_this<LineJob> {
    Q_OBJECT
public:
    // How the job ended, as KJob's error() says it.
    enum Error {
        NoError = 0,
        // Its kill ended it.
        KilledJobError = 1,
        // An error no one expected on the line's thread ended it; the worker
        // reports that error as well (LineWorker::failed).
        LineError = 2,
        // The kinds' own failures, from here on.
        UserDefinedError = 100,
    };

    // lineWake: what the line's thread sleeps on between steps.
    explicit LineJob(std::shared_ptr<brennwerk::LineWake> lineWake);

    void kill();
    bool killed() const { return m_stop.woken(); }
    // Set by kill() and never cleared: the job's sends and waits on the line end on it.
    const brennwerk::LineWake &stop() const { return m_stop; }

    // Once result() has come: NoError after a success, else why it ended.
    int error() const { return m_error; }
    // The error's own words; may be empty for a kill.
    const QString &errorText() const { return m_errorText; }

    // For the line's thread: `processed` of `total` done.
    void reportProgress(int processed, int total);
    // For the line's thread: the end, once and last.
    void reportResult(int error, const QString &errorText = {});
    // For the line's thread: the end before the run's own, by the kill or,
    // where `failure` says one, by an error no one expected.
    void reportStopped(const QString &failure);

signals:
    void progressChanged(int processed, int total);
    // Exactly once, last: error() and errorText() say how it ended.
    void result(LineJob *job);

protected:
    // For the line's thread: runs `deliver` on the job's own thread, in turn
    // with the line's other reports.
    void post(std::function<void()> deliver);

private:
    brennwerk::LineWake m_stop;
    std::shared_ptr<brennwerk::LineWake> m_lineWake;
    int m_error = NoError;
    QString m_errorText;
};

// An upload of the flash table: its progress in pages, and the marks of its course.
class UploadJob : public LineJob {
    Q_OBJECT
public:
    enum Error {
        // The board did not confirm it all, or its port failed or went; errorText() says which.
        UploadFailedError = UserDefinedError,
    };

    using LineJob::LineJob;

    // For the line's thread: what the transfer tells, reported as the
    // progress and the signals of the same names.
    brennwerk::TransferEvents &course() { return m_course; }
    // For the line's thread: no bootloader answered; portFailure says why
    // when the port did not open, else it is empty.
    void reportGreetingFailed(const QString &portFailure);

signals:
    void wordConfirmed(int word);
    void statusChanged(brennwerk::TransferStatus status);
    void greetingFailed(const QString &portFailure);

private:
    class Course final : public brennwerk::TransferEvents {
    public:
        explicit Course(UploadJob &job)
            : m_job(job)
        {
        }
        void progress(int processed, int total) override;
        void wordConfirmed(int word) override;
        void statusChanged(brennwerk::TransferStatus status) override;

    private:
        UploadJob &m_job;
    };

    Course m_course{*this};
};

// A receive run: what comes, until it is killed.
class ReceiveJob : public LineJob {
    Q_OBJECT
public:
    using LineJob::LineJob;

    // For the line's thread: arrivals says when the bytes came.
    void reportReceived(QByteArray bytes, brennwerk::Arrivals arrivals);

signals:
    void bytesReceived(const QByteArray &bytes, const brennwerk::Arrivals &arrivals);
};

// A calibration run: a probe every 25 ms until the chip answers. Its progress
// is the number of the last probe that found no answer, of 150.
class CalibrationJob : public LineJob {
    Q_OBJECT
public:
    enum Error {
        // No probe was answered.
        NotFoundError = UserDefinedError,
    };

    using LineJob::LineJob;

    // For the line's thread: probe `number` went out.
    void reportProbe(int number);
    // For the line's thread: the byte the board answered with.
    void reportAnswer(int byte);

signals:
    void probe(int number);
    // The board's answer, right before the result of a run it ended.
    void answered(int byte);
};
