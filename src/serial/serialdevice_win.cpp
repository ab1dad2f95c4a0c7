// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "serial/serialdevice.h"

#include "serial/linewake.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <optional>
#include <windows.h>

namespace brennwerk {

struct SerialDevice::Native {
    HANDLE handle = INVALID_HANDLE_VALUE;
    // What one read took from the driver and no caller has taken yet.
    std::array<std::uint8_t, 4096> input{};
    std::size_t inputBegin = 0;
    std::size_t inputEnd = 0;

    std::size_t buffered() const { return inputEnd - inputBegin; }
    // Refills the empty buffer with everything the driver holds; with
    // nothing there, one byte under the read time-outs in force. False
    // when no byte came.
    bool fill();
    ~Native()
    {
        if (handle == INVALID_HANDLE_VALUE)
            return;
        // What the line has not taken is dropped: the close would wait for
        // it on a port that flow control holds.
        DWORD errors = 0;
        COMSTAT status{};
        if (ClearCommError(handle, &errors, &status) && status.cbOutQue > 0)
            PurgeComm(handle, PURGE_TXABORT | PURGE_TXCLEAR);
        CloseHandle(handle);
    }
};

namespace {

// A write call ends after this long even where flow control holds the
// line; zero, as a port may come, would wait for ever.
constexpr DWORD writeSliceMs = 100;
// How long a write may find no room before the rest is dropped.
constexpr DWORD writeTimeoutMs = 1000;

// Each parity and stop-bit setting as the DCB holds it and as a driver
// lists it among what it takes (COMMPROP::wSettableStopParity).
struct ParityCode {
    Parity parity;
    BYTE dcb;
    WORD settable;
};
constexpr ParityCode parityCodes[] = {
    {Parity::None, NOPARITY, PARITY_NONE},      {Parity::Odd, ODDPARITY, PARITY_ODD},
    {Parity::Even, EVENPARITY, PARITY_EVEN},    {Parity::Mark, MARKPARITY, PARITY_MARK},
    {Parity::Space, SPACEPARITY, PARITY_SPACE},
};

struct StopBitsCode {
    StopBits stopBits;
    BYTE dcb;
    WORD settable;
};
constexpr StopBitsCode stopBitsCodes[] = {
    {StopBits::One, ONESTOPBIT, STOPBITS_10},
    {StopBits::OneAndHalf, ONE5STOPBITS, STOPBITS_15},
    {StopBits::Two, TWOSTOPBITS, STOPBITS_20},
};

// The data bits a driver lists among what it takes (COMMPROP::wSettableData).
struct DataBitsCode {
    std::uint8_t byteSize;
    WORD settable;
};
constexpr DataBitsCode dataBitsCodes[] = {{5, DATABITS_5}, {6, DATABITS_6}, {7, DATABITS_7}, {8, DATABITS_8}};

template <typename Code, std::size_t count, typename Match>
const Code *findCode(const Code (&codes)[count], Match match)
{
    const auto *found = std::find_if(std::begin(codes), std::end(codes), match);
    return found == std::end(codes) ? nullptr : found;
}

// A value the DCB holds that names no setting stays as the driver gave it.
Parity parityOfDcb(BYTE value)
{
    const auto *code = findCode(parityCodes, [value](const ParityCode &one) { return one.dcb == value; });
    return code ? code->parity : static_cast<Parity>(value);
}

StopBits stopBitsOfDcb(BYTE value)
{
    const auto *code = findCode(stopBitsCodes, [value](const StopBitsCode &one) { return one.dcb == value; });
    return code ? code->stopBits : static_cast<StopBits>(value);
}

OpenFailure failureOfOpen(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_UNIT:
        return OpenFailure::Missing;
    // A port is opened without sharing: one that another program has open
    // is refused as not accessible.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return OpenFailure::Busy;
    default:
        return OpenFailure::Other;
    }
}

} // namespace

SerialDevice::SerialDevice(std::unique_ptr<Native> native)
    : m_native(std::move(native))
{
}

SerialDevice::~SerialDevice() = default;

std::string SerialDevice::portName(int port)
{
    return "COM" + std::to_string(port);
}

double SerialDevice::sleepSlackMs()
{
    // A sleep lasts to the next tick of the system timer, up to 15.6 ms:
    // waits as short as the protocol's are better spent on the clock.
    return 16;
}

bool SerialDevice::sharpenSleeps()
{
    return false;
}

std::vector<std::string> SerialDevice::systemLockFolders()
{
    // A port opened without sharing is locked by the system itself.
    return {};
}

OpenedDevice SerialDevice::open(const std::string &path, const std::vector<std::string> &)
{
    auto native = std::make_unique<Native>();
    // Two-digit ports are only reachable through the device namespace.
    const std::string name = path.rfind("\\\\.\\", 0) == 0 ? path : "\\\\.\\" + path;
    native->handle = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (native->handle == INVALID_HANDLE_VALUE)
        return {nullptr, failureOfOpen(GetLastError()), {}};
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(native->handle, &dcb))
        return {nullptr, OpenFailure::NotSerial, {}};
    // The board has no handshake: flow control another program left on
    // would hold every byte back. A driver that refuses goes on as it was.
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    if (dcb.fRtsControl == RTS_CONTROL_HANDSHAKE || dcb.fRtsControl == RTS_CONTROL_TOGGLE)
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
    if (dcb.fDtrControl == DTR_CONTROL_HANDSHAKE)
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
    SetCommState(native->handle, &dcb);
    COMMTIMEOUTS timeouts{};
    timeouts.WriteTotalTimeoutConstant = writeSliceMs;
    if (!SetCommTimeouts(native->handle, &timeouts))
        return {nullptr, OpenFailure::NotSerial, {}};
    return {std::unique_ptr<SerialDevice>(new SerialDevice(std::move(native))), OpenFailure::None, {}};
}

bool SerialDevice::getState(LineSettings &line) const
{
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(m_native->handle, &dcb))
        return false;
    line.baudRate = dcb.BaudRate;
    line.byteSize = dcb.ByteSize;
    line.parity = parityOfDcb(dcb.Parity);
    line.stopBits = stopBitsOfDcb(dcb.StopBits);
    return true;
}

namespace {

struct RateBit {
    std::uint32_t baud;
    DWORD bit;
};

// The standard rates as a driver lists them in COMMPROP::dwSettableBaud.
constexpr RateBit rateBits[] = {
    {75, BAUD_075},    {110, BAUD_110},     {134, BAUD_134_5},     {150, BAUD_150},     {300, BAUD_300},
    {600, BAUD_600},   {1200, BAUD_1200},   {1800, BAUD_1800},     {2400, BAUD_2400},   {4800, BAUD_4800},
    {7200, BAUD_7200}, {9600, BAUD_9600},   {14400, BAUD_14400},   {19200, BAUD_19200}, {38400, BAUD_38400},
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

// The DCB's values of a format the driver takes; none for another.
struct DcbFormat {
    BYTE byteSize;
    BYTE parity;
    BYTE stopBits;
};

std::optional<DcbFormat> driverFormat(const COMMPROP &properties, const LineSettings &line)
{
    const auto *size
        = findCode(dataBitsCodes, [&line](const DataBitsCode &one) { return one.byteSize == line.byteSize; });
    const auto *parity = findCode(parityCodes, [&line](const ParityCode &one) { return one.parity == line.parity; });
    const auto *stopBits
        = findCode(stopBitsCodes, [&line](const StopBitsCode &one) { return one.stopBits == line.stopBits; });
    if (!size || !parity || !stopBits)
        return std::nullopt;
    // One and a half stop bits go only with five data bits, two only with more.
    const bool fiveBits = line.byteSize == 5;
    if ((line.stopBits == StopBits::OneAndHalf && !fiveBits) || (line.stopBits == StopBits::Two && fiveBits))
        return std::nullopt;
    if (!(properties.wSettableData & size->settable) || !(properties.wSettableStopParity & parity->settable)
        || !(properties.wSettableStopParity & stopBits->settable))
        return std::nullopt;
    return DcbFormat{line.byteSize, parity->dcb, stopBits->dcb};
}

} // namespace

bool SerialDevice::setState(const LineSettings &line)
{
    COMMPROP properties{};
    if (!GetCommProperties(m_native->handle, &properties) || !driverTakesRate(properties, line.baudRate))
        return false;
    const auto format = driverFormat(properties, line);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!format || !GetCommState(m_native->handle, &dcb))
        return false;
    dcb.BaudRate = line.baudRate;
    dcb.ByteSize = format->byteSize;
    dcb.Parity = format->parity;
    dcb.StopBits = format->stopBits;
    return SetCommState(m_native->handle, &dcb) != 0;
}

void SerialDevice::setReadTimeouts(unsigned interval, unsigned multiplier, unsigned constant)
{
    // The write time-outs set at the open stay.
    COMMTIMEOUTS timeouts{};
    GetCommTimeouts(m_native->handle, &timeouts);
    timeouts.ReadIntervalTimeout = interval;
    timeouts.ReadTotalTimeoutMultiplier = multiplier;
    timeouts.ReadTotalTimeoutConstant = constant;
    SetCommTimeouts(m_native->handle, &timeouts);
}

std::optional<unsigned> SerialDevice::bytesWaiting() const
{
    if (const std::size_t buffered = m_native->buffered())
        return static_cast<unsigned>(buffered);
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(m_native->handle, &errors, &status))
        return std::nullopt;
    return status.cbInQue;
}

void SerialDevice::waitForInput(double milliseconds, const LineWake *wake) const
{
    // The handle is synchronous, so there is no event to wait on: look at
    // the queue once a millisecond, asleep on the wake in between.
    const DWORD until = GetTickCount() + static_cast<DWORD>(std::lround(std::max(milliseconds, 0.0)));
    while (static_cast<LONG>(until - GetTickCount()) > 0) {
        const auto waiting = bytesWaiting();
        if (!waiting || *waiting > 0)
            return;
        if (wake) {
            if (WaitForSingleObject(reinterpret_cast<HANDLE>(wake->nativeHandle()), 1) == WAIT_OBJECT_0)
                return;
        } else
            Sleep(1);
    }
}

bool SerialDevice::Native::fill()
{
    inputBegin = inputEnd = 0;
    DWORD errors = 0;
    COMSTAT status{};
    const DWORD waiting = ClearCommError(handle, &errors, &status) ? status.cbInQue : 0;
    const DWORD wanted = std::clamp<DWORD>(waiting, 1, static_cast<DWORD>(input.size()));
    DWORD count = 0;
    if (!ReadFile(handle, input.data(), wanted, &count, nullptr) || count == 0)
        return false;
    inputEnd = count;
    return true;
}

std::optional<std::uint8_t> SerialDevice::readByte()
{
    if (m_native->buffered() == 0 && !m_native->fill())
        return std::nullopt;
    return m_native->input[m_native->inputBegin++];
}

bool SerialDevice::writeByte(std::uint8_t byte, const LineWake *stop)
{
    return write(&byte, 1, stop) == 1;
}

std::size_t SerialDevice::write(const std::uint8_t *bytes, std::size_t count, const LineWake *stop)
{
    // Each call ends after writeSliceMs at the latest, with what the line took.
    std::size_t written = 0;
    DWORD lastTaken = GetTickCount();
    while (written < count && !(stop && stop->woken())) {
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(count - written, MAXDWORD));
        DWORD taken = 0;
        // Some drivers end a timed-out write as failed, with what it took.
        if (!WriteFile(m_native->handle, bytes + written, wanted, &taken, nullptr)
            && GetLastError() != ERROR_SEM_TIMEOUT)
            break;
        written += taken;
        if (taken > 0)
            lastTaken = GetTickCount();
        else if (GetTickCount() - lastTaken >= writeTimeoutMs)
            break;
    }
    return written;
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

bool SerialDevice::vanished() const
{
    DWORD errors = 0;
    COMSTAT status{};
    if (ClearCommError(m_native->handle, &errors, &status))
        return false;
    // What the driver of a pulled USB adapter answers from then on.
    switch (GetLastError()) {
    case ERROR_ACCESS_DENIED:
    case ERROR_BAD_COMMAND:
    case ERROR_GEN_FAILURE:
    case ERROR_OPERATION_ABORTED:
    case ERROR_DEVICE_REMOVED:
    case ERROR_DEVICE_NOT_CONNECTED:
        return true;
    default:
        return false;
    }
}

} // namespace brennwerk
