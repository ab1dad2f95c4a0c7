// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/pseudoterminal.h"

#include "serial/customspeed_unix.h"
#include "serial/termiosspeed_unix.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace {

// Opens both ends of a pseudo-terminal, puts the slave side into raw mode at 9600 Bd and later
// reads the speed back through the slave descriptor it keeps. fail() takes its reason from errno,
// so it has to follow the failed call directly.
[[noreturn]] void fail(const char *what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

PseudoTerminal::PseudoTerminal()
{
    m_master = brennwerk::FileDescriptor(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!m_master.valid())
        fail("posix_openpt");
    // The slave cannot be opened before it is unlocked.
    if (grantpt(m_master.get()) != 0 || unlockpt(m_master.get()) != 0)
        fail("unlockpt");
    const char *name = ptsname(m_master.get());
    if (!name)
        fail("ptsname");
    // ptsname may return a static buffer that a later call overwrites, hence the copy.
    m_slavePath = name;

    m_slaveKeeper = brennwerk::FileDescriptor(::open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!m_slaveKeeper.valid())
        fail("open pseudo-terminal");
    termios settings{};
    if (tcgetattr(m_slaveKeeper.get(), &settings) != 0)
        fail("tcgetattr");
    // Without raw mode the terminal would echo the board's bytes back and translate line ends.
    cfmakeraw(&settings);
    cfsetspeed(&settings, B9600);
    if (tcsetattr(m_slaveKeeper.get(), TCSANOW, &settings) != 0)
        fail("tcsetattr");
}

int PseudoTerminal::slaveBaud() const
{
    termios settings{};
    if (tcgetattr(m_slaveKeeper.get(), &settings) != 0)
        return 0;
    const std::uint32_t baud = brennwerk::baudOfSpeed(cfgetospeed(&settings));
    // When baudOfSpeed gives 0, the custom speed is asked for; without one the result is 0.
    return static_cast<int>(baud != 0 ? baud : brennwerk::customSpeed(m_slaveKeeper.get()).value_or(0));
}
