// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "serial/serialdevice.h"

#include "core/system/filedescriptor_unix.h"
#include "serial/customspeed_unix.h"
#include "serial/linewake.h"
#include "serial/termiosspeed_unix.h"
#include "serial/timespan_unix.h"
#include "serial/uucplock_unix.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace brennwerk {

struct SerialDevice::Native {
    FileDescriptor fd;
    // Read time-out for one byte; 0 returns at once with what is there.
    int readTimeoutMs = 0;
    // What one read took from the driver and no caller has taken yet.
    std::array<std::uint8_t, 4096> input{};
    std::size_t inputBegin = 0;
    std::size_t inputEnd = 0;
    // Ours while the port is open; the flock goes with the descriptor.
    UucpLock lock;
    bool exclusive = false;

    ~Native()
    {
        // What the line has not taken is dropped: the close would wait for
        // it, up to half a minute on a port that flow control holds.
        if (int pending = 0; ::ioctl(fd.get(), TIOCOUTQ, &pending) == 0 && pending > 0)
            ::tcflush(fd.get(), TCOFLUSH);
        // The tty outlives our descriptor where another holds it open (a
        // board on the cable): it must not stay closed to everyone else.
        if (exclusive)
            ::ioctl(fd.get(), TIOCNXCL);
    }

    std::size_t buffered() const { return inputEnd - inputBegin; }
    // Refills the empty buffer with what has come, waiting up to timeoutMs
    // for the first byte; false when none came.
    bool fill(int timeoutMs);
};

bool SerialDevice::Native::fill(int timeoutMs)
{
    inputBegin = inputEnd = 0;
    ssize_t count = ::read(fd.get(), input.data(), input.size());
    if (count <= 0 && timeoutMs > 0) {
        pollfd wait{fd.get(), POLLIN, 0};
        if (::poll(&wait, 1, timeoutMs) <= 0 || !(wait.revents & POLLIN))
            return false;
        count = ::read(fd.get(), input.data(), input.size());
    }
    if (count <= 0)
        return false;
    inputEnd = static_cast<std::size_t>(count);
    return true;
}

namespace {

// How long a write may wait for room in the driver's queue before the rest is dropped.
constexpr int writeTimeoutMs = 1000;

bool modemLine(int fd, int bit, bool on)
{
    return ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bit) == 0;
}

// "name (PID n)" of a running process, or "PID n" where /proc does not say.
// The name of its program file: the kernel's own name of a process is cut
// to 15 characters ("brennwerk-uploa").
std::string describeProcess(pid_t pid)
{
    const std::string process = "/proc/" + std::to_string(pid);
    std::ifstream commandLine(process + "/cmdline");
    std::string name;
    std::getline(commandLine, name, '\0');
    name = name.substr(name.find_last_of('/') + 1);
    if (name.empty()) {
        std::ifstream comm(process + "/comm");
        std::getline(comm, name);
    }
    const std::string id = "PID " + std::to_string(pid);
    return name.empty() ? id : name + " (" + id + ")";
}

// The process holding an flock on the device, from /proc/locks.
pid_t flockHolder(const struct stat &device)
{
    std::ifstream locks("/proc/locks");
    std::string line;
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%lu", major(device.st_dev), minor(device.st_dev),
                  static_cast<unsigned long>(device.st_ino));
    while (std::getline(locks, line)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 00:05:87 0 EOF"
        std::istringstream fields(line);
        std::string number, kind, mode, access, where;
        pid_t pid = 0;
        if (fields >> number >> kind >> mode >> access >> pid >> where && kind == "FLOCK" && where == wanted
            && pid != ::getpid())
            return pid;
    }
    return 0;
}

// Whether one of the process's descriptors leads to path.
bool holds(const std::string &fds, const std::string &path)
{
    DIR *descriptors = ::opendir(fds.c_str());
    if (!descriptors)
        return false;
    bool found = false;
    while (const dirent *fd = ::readdir(descriptors)) {
        char target[PATH_MAX];
        const std::string link = fds + "/" + fd->d_name;
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
        if (length > 0 && std::string(target, static_cast<std::size_t>(length)) == path) {
            found = true;
            break;
        }
    }
    ::closedir(descriptors);
    return found;
}

// Another process that has the device open, found through /proc/<pid>/fd.
// On a pseudo-terminal the program at its other end (a simulated board)
// keeps this end open too: one that holds no pseudo-terminal's master is
// named before it.
pid_t openHolder(const std::string &realPath)
{
    DIR *processes = ::opendir("/proc");
    if (!processes)
        return 0;
    pid_t found = 0;
    pid_t otherEnd = 0;
    while (const dirent *entry = ::readdir(processes)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (*end != '\0' || pid <= 0 || pid == ::getpid())
            continue;
        const std::string fds = "/proc/" + std::string(entry->d_name) + "/fd";
        if (!holds(fds, realPath))
            continue;
        if (!holds(fds, "/dev/ptmx")) {
            found = static_cast<pid_t>(pid);
            break;
        }
        if (!otherEnd)
            otherEnd = static_cast<pid_t>(pid);
    }
    ::closedir(processes);
    return found ? found : otherEnd;
}

// Who holds a port that is busy: the process with the flock on it, as every
// copy of ours and many terminal programs take one, else one that has it open.
pid_t busyHolder(const struct stat &device, const std::string &realPath)
{
    const pid_t locking = flockHolder(device);
    return locking ? locking : openHolder(realPath);
}

OpenFailure failureOfOpen(int error)
{
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        return OpenFailure::Missing;
    case EACCES:
    case EPERM:
    case EROFS:
        return OpenFailure::NoPermission;
    case EBUSY:
        return OpenFailure::Busy;
    default:
        return OpenFailure::Other;
    }
}

OpenedDevice busy(pid_t holder)
{
    return {nullptr, OpenFailure::Busy, holder > 0 ? describeProcess(holder) : std::string()};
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

double SerialDevice::sleepSlackMs()
{
    // More than a sleep overshoots on a loaded machine, far less than a gap.
    return 0.3;
}

bool SerialDevice::sharpenSleeps()
{
    // The default slack of 50 us would come on top of every wake-up.
    ::prctl(PR_SET_TIMERSLACK, 1000UL);
    return true;
}

OpenedDevice SerialDevice::open(const std::string &path, const std::vector<std::string> &lockFolders)
{
    auto native = std::make_unique<Native>();
    native->fd = FileDescriptor(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    // Taken before realpath, which sets errno even when it succeeds.
    const int openError = errno;
    char resolved[PATH_MAX];
    const std::string realPath = ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
    if (!native->fd.valid()) {
        struct stat device {};
        if (openError == EBUSY)
            return busy(::stat(realPath.c_str(), &device) == 0 ? busyHolder(device, realPath) : openHolder(realPath));
        return {nullptr, failureOfOpen(openError), {}};
    }
    const int fd = native->fd.get();
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        return {nullptr, OpenFailure::NotSerial, {}};
    // An exclusive tty keeps out later opens of ordinary users, not root's.
    int exclusive = 0;
    if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive) {
        struct stat device {};
        ::fstat(fd, &device);
        return busy(busyHolder(device, realPath));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int lockError = errno;
        struct stat device {};
        ::fstat(fd, &device);
        return busy(lockError == EWOULDBLOCK ? flockHolder(device) : 0);
    }
    if (const pid_t holder = native->lock.take(realPath, lockFolders))
        return busy(holder);
    if (::ioctl(fd, TIOCEXCL) != 0)
        return {nullptr, OpenFailure::Other, {}};
    native->exclusive = true;
    // A serial port is a byte pipe: no echo, no line editing, no translation.
    ::cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    // The board has no handshake: flow control another program left on
    // would hold every byte back.
    settings.c_cflag &= ~tcflag_t(CRTSCTS);
    settings.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &settings) != 0)
        return {nullptr, OpenFailure::NotSerial, {}};
    // A freshly opened port starts with empty queues.
    ::tcflush(fd, TCIOFLUSH);
    return {std::unique_ptr<SerialDevice>(new SerialDevice(std::move(native))), OpenFailure::None, {}};
}

std::vector<std::string> SerialDevice::systemLockFolders()
{
    return {"/run/lock", "/var/lock"};
}

bool SerialDevice::getState(LineSettings &line) const
{
    termios settings{};
    if (::tcgetattr(m_native->fd.get(), &settings) != 0)
        return false;
    line.baudRate = baudOfSpeed(::cfgetospeed(&settings));
    if (line.baudRate == 0)
        line.baudRate = customSpeed(m_native->fd.get()).value_or(0);
    switch (settings.c_cflag & CSIZE) {
    case CS5:
        line.byteSize = 5;
        break;
    case CS6:
        line.byteSize = 6;
        break;
    case CS7:
        line.byteSize = 7;
        break;
    default:
        line.byteSize = 8;
        break;
    }
    const bool odd = settings.c_cflag & PARODD;
    if (!(settings.c_cflag & PARENB))
        line.parity = Parity::None;
    else if (settings.c_cflag & CMSPAR)
        line.parity = odd ? Parity::Mark : Parity::Space;
    else
        line.parity = odd ? Parity::Odd : Parity::Even;
    line.stopBits = (settings.c_cflag & CSTOPB) ? StopBits::Two : StopBits::One;
    return true;
}

namespace {

// Standard rates of serial ports, as Windows' drivers list them, that the
// tty's table lacks: these go by their number. Any other rate off the table
// is refused, as it is on Windows.
constexpr std::uint32_t ratesOffTheTable[] = {7200, 14400, 56000, 128000};

// The flags that give a parity; none for a value no parity has.
std::optional<tcflag_t> parityFlags(Parity parity)
{
    switch (parity) {
    case Parity::None:
        return tcflag_t(0);
    case Parity::Odd:
        return tcflag_t(PARENB | PARODD);
    case Parity::Even:
        return tcflag_t(PARENB);
    case Parity::Mark:
        return tcflag_t(PARENB | CMSPAR | PARODD);
    case Parity::Space:
        return tcflag_t(PARENB | CMSPAR);
    }
    return std::nullopt;
}

// The flags that give the stop bits after `byteSize` data bits; none where
// the line has no such setting. Two stop bits are one and a half after five
// data bits, which is the only size that has them.
std::optional<tcflag_t> stopBitFlags(StopBits stopBits, int byteSize)
{
    switch (stopBits) {
    case StopBits::One:
        return tcflag_t(0);
    case StopBits::OneAndHalf:
        if (byteSize != 5)
            return std::nullopt;
        return tcflag_t(CSTOPB);
    case StopBits::Two:
        return tcflag_t(CSTOPB);
    }
    return std::nullopt;
}

} // namespace

bool SerialDevice::setState(const LineSettings &line)
{
    termios settings{};
    if (::tcgetattr(m_native->fd.get(), &settings) != 0)
        return false;
    const auto speed = speedOfBaud(line.baudRate);
    if ((!speed && !std::ranges::count(ratesOffTheTable, line.baudRate)) || line.byteSize < 5 || line.byteSize > 8)
        return false;
    const auto parity = parityFlags(line.parity);
    const auto stopBits = stopBitFlags(line.stopBits, line.byteSize);
    if (!parity || !stopBits)
        return false;
    const termios before = settings;
    if (speed) {
        ::cfsetispeed(&settings, *speed);
        ::cfsetospeed(&settings, *speed);
    }
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    static constexpr tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    settings.c_cflag |= sizes[line.byteSize - 5] | *parity | *stopBits;
    const int fd = m_native->fd.get();
    if (::tcsetattr(fd, TCSANOW, &settings) != 0)
        return false;
    // A rate off the table goes by its number, after the rest; refused,
    // the line is left as it was.
    if (speed || setCustomSpeed(fd, line.baudRate))
        return true;
    ::tcsetattr(fd, TCSANOW, &before);
    return false;
}

void SerialDevice::setReadTimeouts(unsigned, unsigned multiplier, unsigned constant)
{
    m_native->readTimeoutMs = static_cast<int>(multiplier + constant);
}

std::optional<unsigned> SerialDevice::bytesWaiting() const
{
    if (const std::size_t buffered = m_native->buffered())
        return static_cast<unsigned>(buffered);
    int count = 0;
    if (::ioctl(m_native->fd.get(), FIONREAD, &count) != 0)
        return std::nullopt;
    return static_cast<unsigned>(count);
}

void SerialDevice::waitForInput(double milliseconds, const LineWake *wake) const
{
    if (m_native->buffered() > 0)
        return;
    const timespec limit = timespanOf(milliseconds);
    std::array<pollfd, 2> waits{pollfd{m_native->fd.get(), POLLIN, 0},
                                pollfd{wake ? static_cast<int>(wake->nativeHandle()) : -1, POLLIN, 0}};
    const int ready = ::ppoll(waits.data(), waits.size(), &limit, nullptr);
    // A hung-up line reports at once and for good; waiting out the time
    // keeps the caller from spinning on it.
    if (ready > 0 && !(waits[0].revents & POLLIN) && !(waits[1].revents & POLLIN)) {
        if (wake)
            wake->sleep(milliseconds);
        else
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(std::max(milliseconds, 0.0)));
    }
}

std::optional<std::uint8_t> SerialDevice::readByte()
{
    if (m_native->buffered() == 0 && !m_native->fill(m_native->readTimeoutMs))
        return std::nullopt;
    return m_native->input[m_native->inputBegin++];
}

bool SerialDevice::writeByte(std::uint8_t byte, const LineWake *stop)
{
    return write(&byte, 1, stop) == 1;
}

std::size_t SerialDevice::write(const std::uint8_t *bytes, std::size_t count, const LineWake *stop)
{
    const int fd = m_native->fd.get();
    std::size_t written = 0;
    while (written < count) {
        std::array<pollfd, 2> waits{pollfd{fd, POLLOUT, 0},
                                    pollfd{stop ? static_cast<int>(stop->nativeHandle()) : -1, POLLIN, 0}};
        const int ready = ::poll(waits.data(), waits.size(), writeTimeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || (waits[1].revents & POLLIN) || !(waits[0].revents & POLLOUT))
            break;
        const ssize_t taken = ::write(fd, bytes + written, count - written);
        if (taken < 0 && errno == EAGAIN)
            continue;
        if (taken <= 0)
            break;
        written += static_cast<std::size_t>(taken);
    }
    return written;
}

bool SerialDevice::setRts(bool on)
{
    return modemLine(m_native->fd.get(), TIOCM_RTS, on);
}

bool SerialDevice::setDtr(bool on)
{
    return modemLine(m_native->fd.get(), TIOCM_DTR, on);
}

bool SerialDevice::setBreak(bool on)
{
    return ::ioctl(m_native->fd.get(), on ? TIOCSBRK : TIOCCBRK) == 0;
}

std::optional<unsigned> SerialDevice::modemStatus() const
{
    int lines = 0;
    if (::ioctl(m_native->fd.get(), TIOCMGET, &lines) != 0)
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

bool SerialDevice::vanished() const
{
    // The kernel hangs up a tty whose device has gone, and a pseudo-terminal
    // whose master was closed, for good: every poll reports it from then on.
    pollfd hangUp{m_native->fd.get(), 0, 0};
    return ::poll(&hangUp, 1, 0) > 0 && (hangUp.revents & (POLLHUP | POLLERR | POLLNVAL));
}

} // namespace brennwerk
