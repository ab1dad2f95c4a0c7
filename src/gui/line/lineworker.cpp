// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/line/lineworker.h"

#include "gui/line/calibrationrun.h"
#include "gui/line/linejob.h"
#include "gui/line/linesession.h"
#include "gui/line/receiverun.h"
#include "gui/line/uploadrun.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// An error no one expected must not take the program down with the line's
// thread: it ends what runs on the line, reported once, and the line serves on.
template <typename Step>
void guarded(LineSession &session, Step &&step)
{
    try {
        step();
    } catch (const std::exception &error) {
        session.fail(QString::fromUtf8(error.what()));
    } catch (...) {
        session.fail(QStringLiteral("Unbekannter Fehler auf der Leitung"));
    }
}

} // namespace

class LineWorker::Reports final : public LineReports {
public:
    explicit Reports(LineWorker &worker)
        : m_worker(worker)
    {
    }

    void portChanged(const LinePort &port) override
    {
        m_worker.report([worker = &m_worker, port] { emit worker->portChanged(port); });
    }
    void failed(const QString &reason) override
    {
        m_worker.report([worker = &m_worker, reason] { emit worker->failed(reason); });
    }
    void speedRefused(const QString &device, int refused, int kept) override
    {
        m_worker.report(
            [worker = &m_worker, device, refused, kept] { emit worker->speedRefused(device, refused, kept); });
    }

private:
    LineWorker &m_worker;
};

LineWorker::LineWorker(brennwerk::PortTable &ports, QObject *parent)
    : QObject(parent)
    , m_thread(QThread::create([this, &ports] { serve(ports); }))
{
    m_thread->setObjectName(QStringLiteral("Leitung"));
    m_thread->start();
}

LineWorker::~LineWorker()
{
    finish();
    delete m_thread;
}

void LineWorker::openPort(int port)
{
    enqueue([port](LineSession &session) { session.openPort(port); });
}

std::shared_ptr<LineJob> LineWorker::send(const QByteArray &bytes)
{
    auto job = newJob<LineJob>();
    enqueue([bytes, job](LineSession &session) { session.send(bytes, *job); });
    return job;
}

void LineWorker::setBaud(int baud)
{
    enqueue([baud](LineSession &session) { session.setBaud(baud); });
}

void LineWorker::flush(int port)
{
    enqueue([port](LineSession &session) { session.flush(port); });
}

std::shared_ptr<UploadJob> LineWorker::startUpload(const brennwerk::FlashTable &table, brennwerk::TransferPace pace,
                                                   int port)
{
    // What is sent is the table as it is now; the window's table takes the
    // marks the upload reports. Its view's observers stay with it.
    auto image = std::make_shared<brennwerk::FlashTable>(table);
    image->observers = {};
    auto job = newJob<UploadJob>();
    enqueue([image = std::shared_ptr<const brennwerk::FlashTable>(std::move(image)), pace, port,
             job](LineSession &session) {
        session.start(std::make_unique<UploadRun>(session.line(), session.speed(), job, image, pace, port));
    });
    return job;
}

std::shared_ptr<ReceiveJob> LineWorker::startReceive()
{
    auto job = newJob<ReceiveJob>();
    enqueue([job](LineSession &session) { session.start(std::make_unique<ReceiveRun>(session.line(), job)); });
    return job;
}

std::shared_ptr<CalibrationJob> LineWorker::startCalibration()
{
    auto job = newJob<CalibrationJob>();
    enqueue([job](LineSession &session) {
        session.start(std::make_unique<CalibrationRun>(session.line(), session.speed(), job));
    });
    return job;
}

void LineWorker::dispose(LineJob *job)
{
    if (job->thread() == QThread::currentThread())
        delete job;
    else
        job->deleteLater();
}

void LineWorker::finish()
{
    if (m_finished)
        return;
    for (const std::weak_ptr<LineJob> &started : m_jobs) {
        if (const auto job = started.lock())
            job->kill();
    }
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake->wake();
    m_thread->wait();
    m_finished = true;
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    for (const std::weak_ptr<LineJob> &started : m_jobs) {
        if (const auto job = started.lock())
            QCoreApplication::removePostedEvents(job.get(), QEvent::MetaCall);
    }
}

void LineWorker::report(std::function<void()> deliver)
{
    QMetaObject::invokeMethod(
        this,
        [this, deliver = std::move(deliver)] {
            if (!m_finished)
                deliver();
        },
        Qt::QueuedConnection);
}

void LineWorker::enqueue(Request request)
{
    {
        const std::lock_guard lock(m_mutex);
        m_requests.push_back(std::move(request));
    }
    m_wake->wake();
}

void LineWorker::serve(brennwerk::PortTable &ports)
{
    Reports reports(*this);
    LineSession session(ports, reports, *m_wake);
    for (;;) {
        // Cleared before the requests are taken: one queued after wakes the sleep below.
        m_wake->clear();
        std::deque<Request> requests;
        bool quit = false;
        {
            const std::lock_guard lock(m_mutex);
            requests.swap(m_requests);
            quit = m_quit;
        }
        for (Request &request : requests)
            guarded(session, [&] { request(session); });
        if (quit)
            break;
        guarded(session, [&] { session.runOn(); });
    }
    guarded(session, [&] { session.close(); });
}
