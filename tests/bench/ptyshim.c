// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Preloaded into a terminal program that refuses a pseudo-terminal, so that
// it runs on the same pty as Brennwerk: the modem-line calls that a pty does
// not know are answered as a serial port with its lines up would answer
// them, and a udev query for the pty, which udev does not know, gets the
// record of /dev/tty instead of none (the program only watches it for
// removal). Every other call, and every call that succeeds, is left alone.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>

// What a pty that udev does not know is given instead.
static const char knownTerminal[] = "/dev/tty";

// Unix 98 pseudo-terminal slaves have majors 136 to 143.
static int isPseudoTerminal(const struct stat *status)
{
    return S_ISCHR(status->st_mode) && major(status->st_rdev) >= 136 && major(status->st_rdev) <= 143;
}

int ioctl(int fd, unsigned long request, ...)
{
    static int (*realIoctl)(int, unsigned long, ...);
    if (!realIoctl)
        *(void **)&realIoctl = dlsym(RTLD_NEXT, "ioctl");
    va_list arguments;
    va_start(arguments, request);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);

    const int result = realIoctl(fd, request, argument);
    const int error = errno;
    struct stat status;
    if (result == 0 || fstat(fd, &status) != 0 || !isPseudoTerminal(&status)) {
        errno = error;
        return result;
    }
    switch (request) {
    case TIOCMGET:
        *(int *)argument = TIOCM_DTR | TIOCM_RTS | TIOCM_CTS | TIOCM_DSR | TIOCM_CAR;
        return 0;
    case TIOCMSET:
    case TIOCMBIS:
    case TIOCMBIC:
        return 0;
    default:
        errno = error;
        return result;
    }
}

void *g_udev_client_query_by_device_file(void *client, const char *deviceFile)
{
    static void *(*realQuery)(void *, const char *);
    if (!realQuery)
        *(void **)&realQuery = dlsym(RTLD_NEXT, "g_udev_client_query_by_device_file");
    void *device = realQuery(client, deviceFile);
    struct stat status;
    if (device || stat(deviceFile, &status) != 0 || !isPseudoTerminal(&status))
        return device;
    return realQuery(client, knownTerminal);
}
