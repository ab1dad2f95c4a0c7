// A small program around InstanceManager that test_instance starts as real copies.
//
// Output lines: "running" once the event loop runs, "received:<text>" for every
// hand-off, "stored:<text>" when the callback is set late.
// Input lines: "callback" sets OnSecondInstance (with INSTANCE_HOST_LATE=1 it is not
// set before), "quit" or the end of input ends the program normally.
// INSTANCE_HOST_SERVE_DELAY_MS delays the application object after the start-up check;
// INSTANCE_HOST_END_DELAY_MS delays the end after the finalisation, as a program that
// takes its time to shut down.
#include "instancemanager.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

void report(const char *kind)
{
    // Written whole, so that a NUL taken into the text would show.
    const std::string &text = InstanceManager::ReceivedParam;
    std::printf("%s:", kind);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::printf("\n");
    std::fflush(stdout);
}

void setCallback()
{
    InstanceManager::OnSecondInstance = [] { report("received"); };
}

int environmentNumber(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::atoi(value) : 0;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        if (InstanceManager::startupCheck(argc, argv))
            return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(environmentNumber("INSTANCE_HOST_SERVE_DELAY_MS")));

    QCoreApplication application(argc, argv);
    InstanceManager::serve();
    if (environmentNumber("INSTANCE_HOST_LATE") == 0)
        setCallback();

    std::string input;
    QSocketNotifier inputNotifier(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&inputNotifier, &QSocketNotifier::activated, &application, [&] {
        char buffer[256];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            inputNotifier.setEnabled(false);
            application.quit();
            return;
        }
        input.append(buffer, static_cast<std::size_t>(count));
        for (std::size_t end; (end = input.find('\n')) != std::string::npos; input.erase(0, end + 1)) {
            const std::string line = input.substr(0, end);
            if (line == "callback") {
                report("stored");
                setCallback();
            } else if (line == "quit") {
                application.quit();
            }
        }
    });
    QTimer::singleShot(0, [] {
        std::puts("running");
        std::fflush(stdout);
    });

    const int result = application.exec();
    InstanceManager::finalise();
    std::this_thread::sleep_for(std::chrono::milliseconds(environmentNumber("INSTANCE_HOST_END_DELAY_MS")));
    return result;
}
