// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "instance/instance_host_commands.h"

#include "instance/instancemanager.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

namespace InstanceHost {

namespace {

// Turns the start-up check and the hand-offs of InstanceManager into lines on standard output, and
// lines on standard input into changes of the host's state. The callback and the input commands
// share two flags: "box" arms the first, the next hand-off uses it up and waits in boxLoop, and
// "close" clears the second to end that wait. setBoxLoop must have run before such a hand-off, as
// boxLoop starts out null. Output is flushed line by line, since a reader on a pipe waits for it.
void report(const char *kind)
{
    // Written whole, so that a NUL taken into the text would show.
    const std::string &text = InstanceManager::ReceivedParam;
    std::printf("%s:", kind);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::printf("\n");
    std::fflush(stdout);
}

bool boxForNextHandOff = false;
bool boxIsOpen = false;
void (*boxLoop)() = nullptr;

void setCallback()
{
    InstanceManager::OnSecondInstance = [] {
        report("received");
        if (!boxForNextHandOff)
            return;
        // Used up before the wait, so one "box" holds one hand-off and the next reports straight
        // away.
        boxForNextHandOff = false;
        boxIsOpen = true;
        boxLoop();
        report("closed");
    };
}

int environmentNumber(const char *name)
{
    // Unset gives 0, and so does text without a leading number: no delay, and the callback set at
    // once.
    const char *value = std::getenv(name);
    return value ? std::atoi(value) : 0;
}

} // namespace

std::optional<int> startupCheck(int argc, char **argv)
{
    try {
        if (InstanceManager::startupCheck(argc, argv))
            return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::puts("started");
    std::fflush(stdout);
    return std::nullopt;
}

void delayEventLoop()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(environmentNumber("INSTANCE_HOST_SERVE_DELAY_MS")));
}

void delayEnd()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(environmentNumber("INSTANCE_HOST_END_DELAY_MS")));
}

void setCallbackUnlessLate()
{
    if (environmentNumber("INSTANCE_HOST_LATE") == 0)
        setCallback();
}

void reportRunning()
{
    std::puts("running");
    std::fflush(stdout);
}

bool obey(std::string &input, const char *data, std::size_t size)
{
    input.append(data, size);
    // An unfinished line stays in input for the next call: "bo" does nothing yet, then "x" and a
    // newline complete "box".
    for (std::size_t end; (end = input.find('\n')) != std::string::npos; input.erase(0, end + 1)) {
        const std::string line = input.substr(0, end);
        if (line == "callback") {
            report("stored");
            setCallback();
        } else if (line == "box") {
            boxForNextHandOff = true;
            std::puts("armed");
            std::fflush(stdout);
        } else if (line == "close") {
            boxIsOpen = false;
        } else if (line == "quit") {
            return false;
        }
    }
    return true;
}

void setBoxLoop(void (*runBox)())
{
    boxLoop = runBox;
}

bool boxOpen()
{
    return boxIsOpen;
}

} // namespace InstanceHost
