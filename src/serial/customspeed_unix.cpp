// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "serial/customspeed_unix.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace brennwerk {

// Changes a tty's speed by reading its whole termios2 record and writing it back with only the
// speed parts altered, so its other settings survive; the reader goes by the same BOTHER mark.
bool setCustomSpeed(int fd, std::uint32_t baud)
{
    termios2 settings{};
    if (::ioctl(fd, TCGETS2, &settings) != 0)
        return false;
    // The input speed's bits sit IBSHIFT above the output's.
    settings.c_cflag &= ~tcflag_t(CBAUD | (CBAUD << IBSHIFT));
    settings.c_cflag |= tcflag_t(BOTHER | (BOTHER << IBSHIFT));
    settings.c_ispeed = baud;
    settings.c_ospeed = baud;
    return ::ioctl(fd, TCSETS2, &settings) == 0;
}

std::optional<std::uint32_t> customSpeed(int fd)
{
    termios2 settings{};
    if (::ioctl(fd, TCGETS2, &settings) != 0 || (settings.c_cflag & CBAUD) != BOTHER)
        return std::nullopt;
    return settings.c_ospeed;
}

} // namespace brennwerk
