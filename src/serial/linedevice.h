// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace brennwerk {

class LineWake;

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

// What a line works on once its port is open: a serial port of the system
// (SerialDevice), or a device of the program's own that behaves as one. All
// calls are synchronous, made from the line's thread; none throws.
class LineDevice {
public:
    virtual ~LineDevice() = default;

    virtual bool getState(LineSettings &settings) const = 0;
    // Fails for a rate or a format the device cannot take.
    virtual bool setState(const LineSettings &settings) = 0;
    // A read returns as soon as a byte is there, or empty after
    // multiplier + constant milliseconds for a one-byte read.
    virtual void setReadTimeouts(unsigned interval, unsigned multiplier, unsigned constant) = 0;

    // Bytes that can be read without waiting.
    virtual std::optional<unsigned> bytesWaiting() const = 0;
    // Blocks until a byte can be read, `milliseconds` have passed or the
    // wake is set.
    virtual void waitForInput(double milliseconds, const LineWake *wake = nullptr) const = 0;
    virtual std::optional<std::uint8_t> readByte() = 0;
    // As write() does.
    virtual bool writeByte(std::uint8_t byte, const LineWake *stop = nullptr) = 0;
    // Writes as much as the line takes until it has taken nothing for a
    // second or `stop` is set; the count of bytes written.
    virtual std::size_t write(const std::uint8_t *bytes, std::size_t count, const LineWake *stop = nullptr) = 0;

    virtual bool setRts(bool on) = 0;
    virtual bool setDtr(bool on) = 0;
    virtual bool setBreak(bool on) = 0;
    virtual std::optional<unsigned> modemStatus() const = 0;
    // True once the device has gone while open (adapter pulled, the other
    // end of a pseudo-terminal closed): nothing works on it any more.
    virtual bool vanished() const = 0;
};

struct OpenedDevice {
    std::unique_ptr<LineDevice> device; // none when the open failed
    OpenFailure failure = OpenFailure::None;
    std::string holder; // for Busy: "name (PID n)" where the system tells
};

} // namespace brennwerk
