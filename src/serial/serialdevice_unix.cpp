#include "serialdevice.h"

#include "termiosspeed_unix.h"

#include <cerrno>
#include <chrono>
#include <thread>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace brennwerk {

struct SerialDevice::Native {
    int fd = -1;
    // Read time-out for one byte; 0 returns at once with what is there.
    int readTimeoutMs = 0;
    ~Native()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

namespace {

// How long a write may wait for room in the driver's queue before it is dropped.
constexpr int writeTimeoutMs = 1000;

bool modemLine(int fd, int bit, bool on)
{
    return ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bit) == 0;
}

} // namespace

SerialDevice::SerialDevice(std::unique_ptr<Native> native)
    : m_native(std::move(native))
{
}

SerialDevice::~SerialDevice() = default;

std::string SerialDevice::portName(int port)
{
    return "/dev/ttyS" + std::to_string(port - 1);
}

std::unique_ptr<SerialDevice> SerialDevice::open(const std::string &path)
{
    auto native = std::make_unique<Native>();
    native->fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (native->fd < 0)
        return nullptr;
    if (::ioctl(native->fd, TIOCEXCL) != 0 && errno != ENOTTY)
        return nullptr;
    termios settings{};
    if (::tcgetattr(native->fd, &settings) != 0)
        return nullptr;
    // A serial port is a byte pipe: no echo, no line editing, no translation.
    ::cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (::tcsetattr(native->fd, TCSANOW, &settings) != 0)
        return nullptr;
    // A freshly opened port starts with empty queues.
    ::tcflush(native->fd, TCIOFLUSH);
    return std::unique_ptr<SerialDevice>(new SerialDevice(std::move(native)));
}

bool SerialDevice::getState(LineSettings &line) const
{
    termios settings{};
    if (::tcgetattr(m_native->fd, &settings) != 0)
        return false;
    line.baudRate = baudOfSpeed(::cfgetospeed(&settings));
    switch (settings.c_cflag & CSIZE) {
    case CS5: line.byteSize = 5; break;
    case CS6: line.byteSize = 6; break;
    case CS7: line.byteSize = 7; break;
    default: line.byteSize = 8; break;
    }
    if (!(settings.c_cflag & PARENB))
        line.parity = 0;
    else if (settings.c_cflag & CMSPAR)
        line.parity = (settings.c_cflag & PARODD) ? 3 : 4;
    else
        line.parity = (settings.c_cflag & PARODD) ? 1 : 2;
    line.stopBits = (settings.c_cflag & CSTOPB) ? 2 : 0;
    return true;
}

bool SerialDevice::setState(const LineSettings &line)
{
    termios settings{};
    if (::tcgetattr(m_native->fd, &settings) != 0)
        return false;
    const auto speed = speedOfBaud(line.baudRate);
    if (!speed || line.byteSize < 5 || line.byteSize > 8 || line.parity > 4 || line.stopBits > 2)
        return false;
    // One and a half stop bits exist only with five data bits.
    if (line.stopBits == 1 && line.byteSize != 5)
        return false;
    ::cfsetispeed(&settings, *speed);
    ::cfsetospeed(&settings, *speed);
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    static constexpr tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    settings.c_cflag |= sizes[line.byteSize - 5];
    switch (line.parity) {
    case 1: settings.c_cflag |= PARENB | PARODD; break;
    case 2: settings.c_cflag |= PARENB; break;
    case 3: settings.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case 4: settings.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    if (line.stopBits != 0)
        settings.c_cflag |= CSTOPB;
    return ::tcsetattr(m_native->fd, TCSANOW, &settings) == 0;
}

void SerialDevice::setReadTimeouts(unsigned, unsigned multiplier, unsigned constant)
{
    m_native->readTimeoutMs = static_cast<int>(multiplier + constant);
}

std::optional<unsigned> SerialDevice::bytesWaiting() const
{
    int count = 0;
    if (::ioctl(m_native->fd, FIONREAD, &count) != 0)
        return std::nullopt;
    return static_cast<unsigned>(count);
}

void SerialDevice::waitForInput(unsigned milliseconds) const
{
    pollfd wait{m_native->fd, POLLIN, 0};
    const int ready = ::poll(&wait, 1, static_cast<int>(milliseconds));
    // A hung-up line reports at once and for good; waiting out the time
    // keeps the caller from spinning on it.
    if (ready > 0 && !(wait.revents & POLLIN))
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::optional<std::uint8_t> SerialDevice::readByte()
{
    pollfd wait{m_native->fd, POLLIN, 0};
    if (::poll(&wait, 1, m_native->readTimeoutMs) <= 0 || !(wait.revents & POLLIN))
        return std::nullopt;
    std::uint8_t byte = 0;
    if (::read(m_native->fd, &byte, 1) != 1)
        return std::nullopt;
    return byte;
}

bool SerialDevice::writeByte(std::uint8_t byte)
{
    pollfd wait{m_native->fd, POLLOUT, 0};
    if (::poll(&wait, 1, writeTimeoutMs) <= 0 || !(wait.revents & POLLOUT))
        return false;
    return ::write(m_native->fd, &byte, 1) == 1;
}

bool SerialDevice::setRts(bool on)
{
    return modemLine(m_native->fd, TIOCM_RTS, on);
}

bool SerialDevice::setDtr(bool on)
{
    return modemLine(m_native->fd, TIOCM_DTR, on);
}

bool SerialDevice::setBreak(bool on)
{
    return ::ioctl(m_native->fd, on ? TIOCSBRK : TIOCCBRK) == 0;
}

std::optional<unsigned> SerialDevice::modemStatus() const
{
    int lines = 0;
    if (::ioctl(m_native->fd, TIOCMGET, &lines) != 0)
        return std::nullopt;
    unsigned status = 0;
    if (lines & TIOCM_CTS)
        status |= ModemCts;
    if (lines & TIOCM_DSR)
        status |= ModemDsr;
    if (lines & TIOCM_RI)
        status |= ModemRing;
    if (lines & TIOCM_CD)
        status |= ModemDcd;
    return status;
}

std::intptr_t SerialDevice::nativeHandle() const
{
    return m_native->fd;
}

} // namespace brennwerk
