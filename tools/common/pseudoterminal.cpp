#include "pseudoterminal.h"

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

int baudOf(speed_t speed)
{
    struct Entry {
        speed_t speed;
        int baud;
    };
    static constexpr Entry table[] = {
        {B50, 50}, {B75, 75}, {B110, 110}, {B134, 134}, {B150, 150}, {B200, 200}, {B300, 300},
        {B600, 600}, {B1200, 1200}, {B1800, 1800}, {B2400, 2400}, {B4800, 4800}, {B9600, 9600},
        {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400},
        {B460800, 460800}, {B500000, 500000}, {B576000, 576000}, {B921600, 921600},
        {B1000000, 1000000}, {B1152000, 1152000}, {B1500000, 1500000}, {B2000000, 2000000},
    };
    for (const auto &entry : table)
        if (entry.speed == speed)
            return entry.baud;
    return 0;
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
    return baudOf(cfgetospeed(&settings));
}
