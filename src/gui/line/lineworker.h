// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/bootloader/bootloadertransfer.h"
#include "core/hex/flashtable.h"
#include "gui/line/linejob.h"
#include "gui/line/linereports.h"
#include "serial/linewake.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace brennwerk {
class PortTable;
}
class LineSession;
class QThread;

// The serial line on a thread of its own, for the life of the window. The
// window talks to it only through the requests below, which return at once
// and run on the line's thread in the order they were made; it hears back
// only through signals, which arrive on the window's thread: the port's by
// the worker's own, an exchange's by its job's. Every exchange is a job
// (linejob.h) of its own, run on the line's thread by a run of its kind
// (linerun.h): its start returns the job at once, its kill() ends it and no
// other, and it ends with exactly one result. An error no one expected on the
// line's thread ends what runs there, its result saying so, and then comes as
// failed().
class LineWorker : public QObject {
    Q_OBJECT
public:
    explicit LineWorker(brennwerk::PortTable &ports, QObject *parent = nullptr);
    // Finishes, see finish().
    ~LineWorker() override;

    // Closes the port and opens port n ready for the board, at the speed set.
    void openPort(int port);
    // The line's speed for the terminal, kept across opens of the port; an
    // upload and a calibration speak the board's 9600 Bd and return to it
    // when they end.
    void setBaud(int baud);
    // Sends the bytes as the line takes them, beside a receive run; gives up
    // on the rest once the line has taken nothing for a second.
    std::shared_ptr<LineJob> send(const QByteArray &bytes);
    // Throws away the received bytes waiting, by closing the port and
    // opening port n again at the speed set, when there are any.
    void flush(int port);
    // Reopens port n and transfers the table, as it is now, to the bootloader.
    // Killed, it ends within one answer window.
    std::shared_ptr<UploadJob> startUpload(const brennwerk::FlashTable &table, brennwerk::TransferPace pace, int port);
    std::shared_ptr<ReceiveJob> startReceive();
    // Starts a calibration run, ending one that runs.
    std::shared_ptr<CalibrationJob> startCalibration();
    // Kills every job, closes the port and ends the line's thread; returns
    // once it has ended. Nothing is reported after, nothing more is done.
    void finish();
    // The line's thread has ended.
    bool finished() const { return m_finished; }

signals:
    // As the reports of linereports.h say.
    void portChanged(const LinePort &port);
    void failed(const QString &reason);
    void speedRefused(const QString &device, int refused, int kept);

private:
    // Tests run requests of their own on the line (tests/support).
    friend class LineWorkerAccess;
    // The session's reports, delivered on the window's thread as the signals above.
    class Reports;
    using Request = std::function<void(LineSession &)>;
    void enqueue(Request request);
    template <typename Job>
    std::shared_ptr<Job> newJob()
    {
        std::erase_if(m_jobs, [](const std::weak_ptr<LineJob> &job) { return job.expired(); });
        std::shared_ptr<Job> job(new Job(m_wake), &LineWorker::dispose);
        m_jobs.push_back(job);
        return job;
    }
    // A job lives on the window's thread and goes there, wherever its last
    // owner lets go of it.
    static void dispose(LineJob *job);
    // For the line's thread: delivers a report on the window's thread.
    void report(std::function<void()> deliver);
    void serve(brennwerk::PortTable &ports);

    QThread *m_thread;
    std::mutex m_mutex;
    std::deque<Request> m_requests;
    bool m_quit = false;
    // Set for every request and every kill; the line's sleeps end on it.
    std::shared_ptr<brennwerk::LineWake> m_wake = std::make_shared<brennwerk::LineWake>();
    // Only on the window's thread: the jobs started, for finish() to kill.
    std::vector<std::weak_ptr<LineJob>> m_jobs;
    // Only on the window's thread: once finished, reports are dropped.
    bool m_finished = false;
};
