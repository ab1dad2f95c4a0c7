#include "serialdevice.h"

#include <windows.h>

namespace brennwerk {

struct SerialDevice::Native {
    HANDLE handle = INVALID_HANDLE_VALUE;
    ~Native()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
};

SerialDevice::SerialDevice(std::unique_ptr<Native> native)
    : m_native(std::move(native))
{
}

SerialDevice::~SerialDevice() = default;

std::string SerialDevice::portName(int port)
{
    return "COM" + std::to_string(port);
}

std::unique_ptr<SerialDevice> SerialDevice::open(const std::string &path)
{
    auto native = std::make_unique<Native>();
    // Two-digit ports are only reachable through the device namespace.
    const std::string name = path.rfind("\\\\.\\", 0) == 0 ? path : "\\\\.\\" + path;
    native->handle = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (native->handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return std::unique_ptr<SerialDevice>(new SerialDevice(std::move(native)));
}

bool SerialDevice::getState(LineSettings &line) const
{
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(m_native->handle, &dcb))
        return false;
    line.baudRate = dcb.BaudRate;
    line.byteSize = dcb.ByteSize;
    line.parity = dcb.Parity;
    line.stopBits = dcb.StopBits;
    return true;
}

namespace {

struct RateBit {
    std::uint32_t baud;
    DWORD bit;
};

// The standard rates as a driver lists them in COMMPROP::dwSettableBaud.
constexpr RateBit rateBits[] = {
    {75, BAUD_075}, {110, BAUD_110}, {134, BAUD_134_5}, {150, BAUD_150}, {300, BAUD_300},
    {600, BAUD_600}, {1200, BAUD_1200}, {1800, BAUD_1800}, {2400, BAUD_2400}, {4800, BAUD_4800},
    {7200, BAUD_7200}, {9600, BAUD_9600}, {14400, BAUD_14400}, {19200, BAUD_19200}, {38400, BAUD_38400},
    {56000, BAUD_56K}, {57600, BAUD_57600}, {115200, BAUD_115200}, {128000, BAUD_128K},
};

// The driver's own list decides, as the tty's rate table does on Unix: some
// drivers (Wine's among them) take any rate and run at another one.
bool driverTakesRate(const COMMPROP &properties, std::uint32_t baud)
{
    if (baud == 0)
        return false;
    for (const auto &rate : rateBits)
        if (rate.baud == baud)
            return (properties.dwSettableBaud & rate.bit) != 0;
    return (properties.dwSettableBaud & BAUD_USER) != 0;
}

bool driverTakesFormat(const COMMPROP &properties, const LineSettings &line)
{
    if (line.byteSize < 5 || line.byteSize > 8 || line.parity > 4 || line.stopBits > 2)
        return false;
    // One and a half stop bits go only with five data bits, two only with more.
    if ((line.stopBits == 1 && line.byteSize != 5) || (line.stopBits == 2 && line.byteSize == 5))
        return false;
    return (properties.wSettableData & (DATABITS_5 << (line.byteSize - 5))) != 0
        && (properties.wSettableStopParity & (PARITY_NONE << line.parity)) != 0
        && (properties.wSettableStopParity & (STOPBITS_10 << line.stopBits)) != 0;
}

} // namespace

bool SerialDevice::setState(const LineSettings &line)
{
    COMMPROP properties{};
    if (!GetCommProperties(m_native->handle, &properties) || !driverTakesRate(properties, line.baudRate)
        || !driverTakesFormat(properties, line))
        return false;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(m_native->handle, &dcb))
        return false;
    dcb.BaudRate = line.baudRate;
    dcb.ByteSize = line.byteSize;
    dcb.Parity = line.parity;
    dcb.StopBits = line.stopBits;
    return SetCommState(m_native->handle, &dcb) != 0;
}

void SerialDevice::setReadTimeouts(unsigned interval, unsigned multiplier, unsigned constant)
{
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = interval;
    timeouts.ReadTotalTimeoutMultiplier = multiplier;
    timeouts.ReadTotalTimeoutConstant = constant;
    SetCommTimeouts(m_native->handle, &timeouts);
}

std::optional<unsigned> SerialDevice::bytesWaiting() const
{
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(m_native->handle, &errors, &status))
        return std::nullopt;
    return status.cbInQue;
}

void SerialDevice::waitForInput(unsigned milliseconds) const
{
    // The handle is synchronous, so there is no event to wait on: look at
    // the queue once a millisecond.
    for (unsigned waited = 0; waited < milliseconds; ++waited) {
        const auto waiting = bytesWaiting();
        if (!waiting || *waiting > 0)
            return;
        Sleep(1);
    }
}

std::optional<std::uint8_t> SerialDevice::readByte()
{
    std::uint8_t byte = 0;
    DWORD count = 0;
    if (!ReadFile(m_native->handle, &byte, 1, &count, nullptr) || count != 1)
        return std::nullopt;
    return byte;
}

bool SerialDevice::writeByte(std::uint8_t byte)
{
    DWORD count = 0;
    return WriteFile(m_native->handle, &byte, 1, &count, nullptr) && count == 1;
}

bool SerialDevice::setRts(bool on)
{
    return EscapeCommFunction(m_native->handle, on ? SETRTS : CLRRTS) != 0;
}

bool SerialDevice::setDtr(bool on)
{
    return EscapeCommFunction(m_native->handle, on ? SETDTR : CLRDTR) != 0;
}

bool SerialDevice::setBreak(bool on)
{
    return (on ? SetCommBreak(m_native->handle) : ClearCommBreak(m_native->handle)) != 0;
}

std::optional<unsigned> SerialDevice::modemStatus() const
{
    DWORD status = 0;
    if (!GetCommModemStatus(m_native->handle, &status))
        return std::nullopt;
    return static_cast<unsigned>(status);
}

std::intptr_t SerialDevice::nativeHandle() const
{
    return reinterpret_cast<std::intptr_t>(m_native->handle);
}

} // namespace brennwerk
