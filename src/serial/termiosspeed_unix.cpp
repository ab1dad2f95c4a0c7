// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "serial/termiosspeed_unix.h"

namespace brennwerk {

namespace {

// Translates between line rates in Bd and termios constants through one table of pairs, which both
// lookups search from its start. A pair added to the table therefore works in both directions at
// once. A miss is an ordinary result that callers must check for.
struct SpeedEntry {
    std::uint32_t baud;
    speed_t speed;
};

constexpr SpeedEntry speeds[] = {
    {50, B50},           {75, B75},         {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},       {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},     {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200}, {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600}, {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000},
};

} // namespace

std::optional<speed_t> speedOfBaud(std::uint32_t baud)
{
    for (const auto &entry : speeds)
        if (entry.baud == baud)
            return entry.speed;
    return std::nullopt;
}

std::uint32_t baudOfSpeed(speed_t speed)
{
    for (const auto &entry : speeds)
        if (entry.speed == speed)
            return entry.baud;
    // B0, the constant for hanging up, is not in the table and so ends here too.
    return 0;
}

} // namespace brennwerk
