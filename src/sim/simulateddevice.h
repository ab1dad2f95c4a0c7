// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "serial/linedevice.h"

#include <memory>

class BoardLine;

// The port to the simulated board, as a line uses a serial port: bytes go
// at the line's speed in real time, since the chip's UART takes them off
// the cable as the board's runs. The board has no modem lines; they read low.
class SimulatedDevice final : public brennwerk::LineDevice {
public:
    // Busy when another port holds the board's line.
    static brennwerk::OpenedDevice open(std::shared_ptr<BoardLine> line);
    ~SimulatedDevice() override;
    SimulatedDevice(const SimulatedDevice &) = delete;
    SimulatedDevice &operator=(const SimulatedDevice &) = delete;

    bool getState(brennwerk::LineSettings &settings) const override;
    bool setState(const brennwerk::LineSettings &settings) override;
    void setReadTimeouts(unsigned interval, unsigned multiplier, unsigned constant) override;

    std::optional<unsigned> bytesWaiting() const override;
    void waitForInput(double milliseconds, const brennwerk::LineWake *wake) const override;
    std::optional<std::uint8_t> readByte() override;
    bool writeByte(std::uint8_t byte, const brennwerk::LineWake *stop) override;
    std::size_t write(const std::uint8_t *bytes, std::size_t count, const brennwerk::LineWake *stop) override;

    bool setRts(bool on) override;
    bool setDtr(bool on) override;
    bool setBreak(bool on) override;
    std::optional<unsigned> modemStatus() const override;
    bool vanished() const override;

private:
    explicit SimulatedDevice(std::shared_ptr<BoardLine> line);

    std::shared_ptr<BoardLine> m_line;
    brennwerk::LineSettings m_settings;
    double m_readTimeoutMs = 0;
};
