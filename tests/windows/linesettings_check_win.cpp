// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Run under Wine by scripts/wine-tests.sh against a pseudo-terminal on the
// port named as the only argument: the Win32 line settings refuse what the
// Unix layer refuses, a refused setting leaves the line as it was, and the
// open turns off flow control another program left on.
// Wine's driver takes the standard rates up to 115200 and runs any other at
// 38400 without a word, so a rate off its list must be refused here.
// Prints one line per case; the exit code is the number of failed cases.
#include "serial/serialdevice.h"

#include <cstdio>
#include <string>
#include <windows.h>

using brennwerk::LineSettings;

namespace {

struct Case {
    const char *name;
    LineSettings settings;
    bool taken;
};

using brennwerk::Parity;
using brennwerk::StopBits;

constexpr Case cases[] = {
    {"19200 Bd, 8N1", {19200, 8, Parity::None, StopBits::One}, true},
    // The terminal's "Baudrate", but 14400 Bd, which Wine's driver does not list.
    {"1200 Bd", {1200, 8, Parity::None, StopBits::One}, true},
    {"2400 Bd", {2400, 8, Parity::None, StopBits::One}, true},
    {"4800 Bd", {4800, 8, Parity::None, StopBits::One}, true},
    {"14400 Bd: not on Wine's list", {14400, 8, Parity::None, StopBits::One}, false},
    {"38400 Bd", {38400, 8, Parity::None, StopBits::One}, true},
    {"57600 Bd", {57600, 8, Parity::None, StopBits::One}, true},
    {"115200 Bd", {115200, 8, Parity::None, StopBits::One}, true},
    {"12345 Bd: not on the driver's list", {12345, 8, Parity::None, StopBits::One}, false},
    {"0 Bd", {0, 8, Parity::None, StopBits::One}, false},
    {"8 data bits, two stop bits", {19200, 8, Parity::None, StopBits::Two}, true},
    {"8 data bits, one and a half stop bits", {19200, 8, Parity::None, StopBits::OneAndHalf}, false},
    {"5 data bits, two stop bits", {19200, 5, Parity::None, StopBits::Two}, false},
    {"5 data bits, one and a half stop bits", {19200, 5, Parity::None, StopBits::OneAndHalf}, true},
    {"9 data bits", {19200, 9, Parity::None, StopBits::One}, false},
    {"4 data bits", {19200, 4, Parity::None, StopBits::One}, false},
    {"parity 5", {19200, 8, Parity(5), StopBits::One}, false},
    {"stop bits 3", {19200, 8, Parity::None, StopBits(3)}, false},
};

// The port's DCB through a handle of its own; `change` may alter and set it.
template <typename Change>
bool withState(const char *port, Change change)
{
    const std::string name = std::string("\\\\.\\") + port;
    const HANDLE handle
        = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    const bool done = GetCommState(handle, &dcb) && change(handle, dcb);
    CloseHandle(handle);
    return done;
}

bool flowControlLeftOnIsOff(const char *port)
{
    const bool leftOn = withState(port, [](HANDLE handle, DCB &dcb) {
        dcb.fOutxCtsFlow = TRUE;
        dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
        dcb.fOutX = TRUE;
        dcb.fInX = TRUE;
        return SetCommState(handle, &dcb) != 0;
    });
    if (!leftOn)
        return false;
    if (!brennwerk::SerialDevice::open(port, brennwerk::SerialDevice::systemLockFolders()).device)
        return false;
    return withState(port, [](HANDLE, DCB &dcb) {
        return !dcb.fOutxCtsFlow && dcb.fRtsControl != RTS_CONTROL_HANDSHAKE && !dcb.fOutX && !dcb.fInX;
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: linesettings_check PORT\n");
        return 100;
    }
    int failed = 0;
    const bool flowOff = flowControlLeftOnIsOff(argv[1]);
    std::printf("%s flow control left on by another program: %s\n", flowOff ? "ok  " : "FAIL",
                flowOff ? "off" : "still on");
    failed += flowOff ? 0 : 1;
    const auto opened = brennwerk::SerialDevice::open(argv[1], brennwerk::SerialDevice::systemLockFolders());
    const auto &device = opened.device;
    if (!device) {
        std::fprintf(stderr, "%s cannot be opened\n", argv[1]);
        return 100;
    }
    const LineSettings start{9600, 8, Parity::None, StopBits::One};
    for (const auto &check : cases) {
        LineSettings before;
        const bool ready = device->setState(start) && device->getState(before);
        const bool taken = device->setState(check.settings);
        LineSettings after;
        const bool read = device->getState(after);
        // A refused setting changes nothing; a taken one shows its rate.
        const bool unchanged = read && after.baudRate == before.baudRate && after.stopBits == before.stopBits;
        const bool good
            = ready && taken == check.taken && (taken ? read && after.baudRate == check.settings.baudRate : unchanged);
        std::printf("%s %s: %s\n", good ? "ok  " : "FAIL", check.name, taken ? "taken" : "refused");
        failed += good ? 0 : 1;
    }
    return failed;
}
