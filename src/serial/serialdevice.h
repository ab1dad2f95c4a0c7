#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace brennwerk {

// The line settings the program changes, read and written as one record.
// Everything else the port reports (flow control, special characters)
// is kept by the platform code as the port gave it.
struct LineSettings {
    std::uint32_t baudRate = 0;
    std::uint8_t byteSize = 0;
    std::uint8_t parity = 0;   // 0 none, 1 odd, 2 even, 3 mark, 4 space
    std::uint8_t stopBits = 0; // 0 one, 1 one and a half, 2 two
};

// Modem status bits, numbered as the platform's serial API numbers them.
enum ModemStatus : unsigned {
    ModemCts = 0x10,
    ModemDsr = 0x20,
    ModemRing = 0x40,
    ModemDcd = 0x80,
};

// One opened serial device. All calls are synchronous; none throws.
class SerialDevice {
public:
    // The platform's own name of serial port n (counted from 1).
    static std::string portName(int port);

    // Opens the device exclusively; nullptr when it does not exist or is in use.
    static std::unique_ptr<SerialDevice> open(const std::string &path);
    ~SerialDevice();
    SerialDevice(const SerialDevice &) = delete;
    SerialDevice &operator=(const SerialDevice &) = delete;

    bool getState(LineSettings &settings) const;
    // Fails for a rate or a format the device cannot take.
    bool setState(const LineSettings &settings);
    // A read returns as soon as a byte is there, or empty after
    // multiplier + constant milliseconds for a one-byte read.
    void setReadTimeouts(unsigned interval, unsigned multiplier, unsigned constant);

    std::optional<unsigned> bytesWaiting() const;
    // Blocks until a byte can be read or about `milliseconds` have passed.
    void waitForInput(unsigned milliseconds) const;
    std::optional<std::uint8_t> readByte();
    bool writeByte(std::uint8_t byte);

    bool setRts(bool on);
    bool setDtr(bool on);
    bool setBreak(bool on);
    std::optional<unsigned> modemStatus() const;

    // For event notifiers: the file descriptor on Unix, the handle on Windows.
    std::intptr_t nativeHandle() const;

private:
    struct Native;
    explicit SerialDevice(std::unique_ptr<Native> native);
    std::unique_ptr<Native> m_native;
};

} // namespace brennwerk
