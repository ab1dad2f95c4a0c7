// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "lineworker.h"

#include "linesession.h"

#include <QCoreApplication>
#include <QThread>

LineWorker::LineWorker(brennwerk::PortTable &ports, QObject *parent)
    : QObject(parent)
    , m_thread(QThread::create([this, &ports] { serve(ports); }))
{
    m_thread->setObjectName(QStringLiteral("Leitung"));
    // Started here and not in the initializer list: serve() uses the mutex, the queue and the
    // wakes, which are declared after m_thread and so are constructed after it.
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

void LineWorker::send(const QByteArray &bytes)
{
    enqueue([bytes](LineSession &session) { session.send(bytes); });
}

void LineWorker::flush(int port)
{
    enqueue([port](LineSession &session) { session.flush(port); });
}

void LineWorker::startUpload(brennwerk::FlashTable image, brennwerk::TransferPace pace, int port)
{
    // The window's table tells its view of every change; the copy tells no one.
    image.observers = {};
    // mutable lets the table be moved out of the closure, so this request is good for one run
    // only.
    enqueue([image = std::move(image), pace, port](LineSession &session) mutable {
        session.upload(std::move(image), pace, port);
    });
}

void LineWorker::startReceive()
{
    enqueue([](LineSession &session) { session.startReceive(); });
}

void LineWorker::startCalibration()
{
    enqueue([](LineSession &session) { session.startCalibration(); });
}

void LineWorker::stop()
{
    // Set before the request is queued: the line's thread clears it when it
    // takes the stop, never before it was set.
    m_stop.wake();
    enqueue([this](LineSession &session) {
        m_stop.clear();
        session.stop();
    });
}

void LineWorker::post(std::function<void(brennwerk::ComLine &)> request, std::function<void()> done)
{
    enqueue([this, request = std::move(request), done = std::move(done)](LineSession &session) {
        request(session.line());
        if (done)
            report(done);
    });
}

void LineWorker::finish()
{
    if (m_finished)
        return;
    // The stop is queued before m_quit is set, so the pass that sees the quit has the stop in its
    // batch or has already run it.
    stop();
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.wake();
    m_thread->wait();
    m_finished = true;
    // Drops reports already queued; m_finished turns away the rest.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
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
    m_wake.wake();
}

void LineWorker::serve(brennwerk::PortTable &ports)
{
    LineSession session(ports, *this, m_wake, m_stop);
    for (;;) {
        // Cleared before the requests are taken: one queued after wakes the sleep below.
        m_wake.clear();
        std::deque<Request> requests;
        bool quit = false;
        {
            const std::lock_guard lock(m_mutex);
            // Swapping keeps the lock short: the window can queue more while these requests run.
            requests.swap(m_requests);
            quit = m_quit;
        }
        for (Request &request : requests)
            request(session);
        if (quit)
            break;
        session.runOn();
    }
    session.close();
}
