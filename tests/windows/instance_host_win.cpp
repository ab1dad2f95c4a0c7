// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Win32 instance host: the same program as instance_host.cpp around a plain
// message loop, so that it builds without Qt and runs under Wine.
#include "instance/instance_host_commands.h"
#include "instance/instancemanager.h"

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// Posted to the main thread: a chunk of input (lParam owns a std::string),
// the end of input, and the first turn of the loop.
constexpr UINT inputMessage = WM_APP;
constexpr UINT inputEndMessage = WM_APP + 1;
constexpr UINT runningMessage = WM_APP + 2;

void readInput(DWORD mainThread)
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    char buffer[256];
    DWORD count = 0;
    while (ReadFile(input, buffer, sizeof buffer, &count, nullptr) && count > 0) {
        auto chunk = std::make_unique<std::string>(buffer, count);
        // Once posted, the chunk belongs to the message.
        if (PostThreadMessageA(mainThread, inputMessage, 0, reinterpret_cast<LPARAM>(chunk.get())))
            static_cast<void>(chunk.release());
    }
    PostThreadMessageA(mainThread, inputEndMessage, 0, 0);
}

std::string input;
bool running = true;

// One message of the thread's queue, in the main loop or in a box's.
void handle(const MSG &message)
{
    if (message.hwnd != nullptr) {
        DispatchMessageA(&message);
    } else if (message.message == runningMessage) {
        InstanceHost::reportRunning();
    } else if (message.message == inputMessage) {
        const std::unique_ptr<std::string> chunk(reinterpret_cast<std::string *>(message.lParam));
        running = InstanceHost::obey(input, chunk->data(), chunk->size());
    } else if (message.message == inputEndMessage) {
        running = false;
    }
}

void runBox()
{
    MSG message;
    while (InstanceHost::boxOpen() && GetMessageA(&message, nullptr, 0, 0) > 0)
        handle(message);
}

} // namespace

int main(int argc, char **argv)
{
    // The lines carry the received bytes as they are, without CR.
    _setmode(_fileno(stdout), _O_BINARY);
    if (const auto exitCode = InstanceHost::startupCheck(argc, argv))
        return *exitCode;
    InstanceHost::delayEventLoop();

    InstanceManager::serve();
    InstanceHost::setCallbackUnlessLate();
    InstanceHost::setBoxLoop(runBox);

    // The thread has its queue since the hidden window exists.
    PostThreadMessageA(GetCurrentThreadId(), runningMessage, 0, 0);
    std::thread reader(readInput, GetCurrentThreadId());
    reader.detach();

    MSG message;
    while (running && GetMessageA(&message, nullptr, 0, 0) > 0)
        handle(message);
    InstanceManager::finalise();
    return 0;
}
