// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/platform/terminationsignals.h"

#include "core/system/signalpipe_unix.h"

#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <memory>

// Hands termination signals to the event loop through a pipe, so the window is closed by an
// ordinary slot. The lambda shares ownership of the pipe, which keeps it alive beyond this call.
void closeOnTerminationSignals(QWidget &window)
{
    auto pipe = std::make_shared<brennwerk::SignalPipe>(std::initializer_list<int>{SIGTERM, SIGINT, SIGHUP});
    auto *notifier = new QSocketNotifier(pipe->readFd(), QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [pipe, &window] {
        pipe->take();
        window.close();
    });
}
