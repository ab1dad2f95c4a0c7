#include "pseudoterminal.h"

#include "termiosspeed_unix.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const char *what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

PseudoTerminal::PseudoTerminal()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0)
        fail("posix_openpt");
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        fail("unlockpt");
    const char *name = ptsname(m_master);
    if (!name)
        fail("ptsname");
    m_slavePath = name;

    m_slaveKeeper = ::open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slaveKeeper < 0)
        fail("open pseudo-terminal");
    termios settings{};
    if (tcgetattr(m_slaveKeeper, &settings) != 0)
        fail("tcgetattr");
    cfmakeraw(&settings);
    cfsetspeed(&settings, B9600);
    if (tcsetattr(m_slaveKeeper, TCSANOW, &settings) != 0)
        fail("tcsetattr");
}

PseudoTerminal::~PseudoTerminal()
{
    if (m_slaveKeeper >= 0)
        ::close(m_slaveKeeper);
    if (m_master >= 0)
        ::close(m_master);
}

int PseudoTerminal::slaveBaud() const
{
    termios settings{};
    if (tcgetattr(m_slaveKeeper, &settings) != 0)
        return 0;
    return static_cast<int>(brennwerk::baudOfSpeed(cfgetospeed(&settings)));
}
