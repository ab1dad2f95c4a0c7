// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brennwerk {

// The parity bit of every byte on the line. The numbers are those the
// program's settings read back; the record may hold others, which no device takes.
enum class Parity : std::uint8_t { None = 0, Odd = 1, Even = 2, Mark = 3, Space = 4 };

// The stop bits after every byte; numbered and held as the parity is.
enum class StopBits : std::uint8_t { One = 0, OneAndHalf = 1, Two = 2 };

// The line settings the program changes, read and written as one record.
// Everything else the port reports (flow control, special characters)
// is kept by the platform code as the port gave it.
struct LineSettings {
    std::uint32_t baudRate = 0;
    std::uint8_t byteSize = 0;
    Parity parity = Parity::None;
    StopBits stopBits = StopBits::One;
};

// Modem status bits, numbered as the platform's serial API numbers them.
enum ModemStatus : unsigned {
    ModemCts = 0x10,
    ModemDsr = 0x20,
    ModemRing = 0x40,
    ModemDcd = 0x80,
};

// Why a device did not open, as the platform told it.
enum class OpenFailure {
    None,
    Missing,      // no such device
    NoPermission, // the user may not open it
    Busy,         // another program holds it
    NotSerial,    // it opened, but is no serial port
    Other,
};

class LineWake;
class SerialDevice;

struct OpenedDevice {
    std::unique_ptr<SerialDevice> device; // none when the open failed
    OpenFailure failure = OpenFailure::None;
    std::string holder; // for Busy: "name (PID n)" where the system tells
};

// One opened serial device. All calls are synchronous; none throws.
class SerialDevice {
public:
    // The platform's own name of serial port n (counted from 1).
    static std::string portName(int port);
    // Where the system's terminal programs keep their lock files for ports.
    static std::vector<std::string> systemLockFolders();
    // How much a sleep may overshoot: waits leave this much to the clock.
    static double sleepSlackMs();
    // Makes the calling thread's sleeps end as close to their time as the
    // system allows; false where they stay too coarse for the protocol's
    // gaps, so that waits must keep spinning.
    static bool sharpenSleeps();

    // Opens the device for this program alone: refused as busy while another
    // program holds it, and held against others (lock files go to the first
    // of lockFolders that takes them) until the device is destroyed.
    static OpenedDevice open(const std::string &path, const std::vector<std::string> &lockFolders);
    ~SerialDevice();
    SerialDevice(const SerialDevice &) = delete;
    SerialDevice &operator=(const SerialDevice &) = delete;

    bool getState(LineSettings &settings) const;
    // Fails for a rate or a format the device cannot take.
    bool setState(const LineSettings &settings);
    // A read returns as soon as a byte is there, or empty after
    // multiplier + constant milliseconds for a one-byte read.
    void setReadTimeouts(unsigned interval, unsigned multiplier, unsigned constant);

    // Input is read as far as it has come, in one call, into a buffer of the
    // device's own; the bytes are handed out one at a time from there.
    // Bytes that can be read without waiting: the buffer's, else the driver's.
    std::optional<unsigned> bytesWaiting() const;
    // Blocks until a byte can be read, `milliseconds` have passed or the
    // wake is set.
    void waitForInput(double milliseconds, const LineWake *wake = nullptr) const;
    std::optional<std::uint8_t> readByte();
    // As write() does.
    bool writeByte(std::uint8_t byte, const LineWake *stop = nullptr);
    // Writes as much as the line takes until it has taken nothing for a
    // second or `stop` is set; the count of bytes written.
    std::size_t write(const std::uint8_t *bytes, std::size_t count, const LineWake *stop = nullptr);

    bool setRts(bool on);
    bool setDtr(bool on);
    bool setBreak(bool on);
    std::optional<unsigned> modemStatus() const;
    // True once the device has gone while open (adapter pulled, the other
    // end of a pseudo-terminal closed): nothing works on it any more.
    bool vanished() const;

private:
    struct Native;
    explicit SerialDevice(std::unique_ptr<Native> native);
    std::unique_ptr<Native> m_native;
};

} // namespace brennwerk
