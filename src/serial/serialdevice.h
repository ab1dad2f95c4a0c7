// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "serial/linedevice.h"

#include <memory>
#include <string>
#include <vector>

namespace brennwerk {

// One opened serial port of the system.
class SerialDevice final : public LineDevice {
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
    ~SerialDevice() override;
    SerialDevice(const SerialDevice &) = delete;
    SerialDevice &operator=(const SerialDevice &) = delete;

    bool getState(LineSettings &settings) const override;
    bool setState(const LineSettings &settings) override;
    void setReadTimeouts(unsigned interval, unsigned multiplier, unsigned constant) override;

    // Input is read as far as it has come, in one call, into a buffer of the
    // device's own; the bytes are handed out one at a time from there.
    // Bytes that can be read without waiting: the buffer's, else the driver's.
    std::optional<unsigned> bytesWaiting() const override;
    void waitForInput(double milliseconds, const LineWake *wake) const override;
    std::optional<std::uint8_t> readByte() override;
    bool writeByte(std::uint8_t byte, const LineWake *stop) override;
    std::size_t write(const std::uint8_t *bytes, std::size_t count, const LineWake *stop) override;

    bool setRts(bool on) override;
    bool setDtr(bool on) override;
    bool setBreak(bool on) override;
    std::optional<unsigned> modemStatus() const override;
    bool vanished() const override;

private:
    struct Native;
    explicit SerialDevice(std::unique_ptr<Native> native);
    std::unique_ptr<Native> m_native;
};

} // namespace brennwerk
