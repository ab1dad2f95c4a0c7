// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A small program around InstanceManager that test_instance starts as real copies;
// its lines and settings are in instance_host_commands.h.
#include "instance/instance_host_commands.h"
#include "instance/instancemanager.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <string>

#include <unistd.h>

// Takes one copy through its whole life: the start-up check may end it at once, otherwise it
// serves hand-offs and obeys its input lines until the event loop is told to quit.
int main(int argc, char **argv)
{
    if (const auto exitCode = InstanceHost::startupCheck(argc, argv))
        return *exitCode;
    InstanceHost::delayEventLoop();

    QCoreApplication application(argc, argv);
    InstanceManager::serve();
    InstanceHost::setCallbackUnlessLate();
    InstanceHost::setBoxLoop([] {
        // The nested loop still serves the input notifier, which is how the line "close" reaches
        // it.
        while (InstanceHost::boxOpen())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });

    std::string input;
    QSocketNotifier inputNotifier(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&inputNotifier, &QSocketNotifier::activated, &application, [&] {
        char buffer[256];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0 || !InstanceHost::obey(input, buffer, static_cast<std::size_t>(count))) {
            // Standard input at its end stays readable, so an enabled notifier would keep firing.
            inputNotifier.setEnabled(false);
            application.quit();
        }
    });
    QTimer::singleShot(0, [] { InstanceHost::reportRunning(); });

    const int result = application.exec();
    // The finalisation comes before the delay, so the socket is gone while the process still
    // lives.
    InstanceManager::finalise();
    InstanceHost::delayEnd();
    return result;
}
