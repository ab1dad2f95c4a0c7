// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/simulateddevice.h"

#include "sim/boardline.h"

using brennwerk::LineSettings;
using brennwerk::LineWake;
using brennwerk::OpenedDevice;
using brennwerk::OpenFailure;
using brennwerk::Parity;
using brennwerk::StopBits;

// The line is attached before the device exists, and the device's destructor detaches it. A
// refused open creates no device, so it cannot release a line that another port holds.
OpenedDevice SimulatedDevice::open(std::shared_ptr<BoardLine> line)
{
    if (!line || !line->connected())
        return {nullptr, OpenFailure::Missing, {}};
    if (!line->attach())
        return {nullptr, OpenFailure::Busy, {}};
    return {std::unique_ptr<SimulatedDevice>(new SimulatedDevice(std::move(line))), OpenFailure::None, {}};
}

SimulatedDevice::SimulatedDevice(std::shared_ptr<BoardLine> line)
    : m_line(std::move(line))
{
    // As a PC's port comes up: 9600 Bd 8N1.
    m_settings = {9600, 8, Parity::None, StopBits::One};
    // Brings the cable to the same rate as m_settings, which getState reports even before the
    // first setState.
    m_line->setBaud(static_cast<int>(m_settings.baudRate));
}

// Gives back the hold taken in open, so that another port can attach.
SimulatedDevice::~SimulatedDevice()
{
    m_line->detach();
}

bool SimulatedDevice::getState(LineSettings &settings) const
{
    settings = m_settings;
    return true;
}

// Refused settings leave both the stored ones and the cable's rate as they were. One and a half
// stop bits pass only with 5 data bits, and 115200 is the highest rate taken.
bool SimulatedDevice::setState(const LineSettings &settings)
{
    // What a PC's UART takes; the cable carries the rate, the chip's
    // receiver frames every byte as 8N1 whatever else is set.
    if (settings.baudRate == 0 || settings.baudRate > 115200 || settings.byteSize < 5 || settings.byteSize > 8
        || settings.parity > Parity::Space || settings.stopBits > StopBits::Two
        || (settings.stopBits == StopBits::OneAndHalf && settings.byteSize != 5))
        return false;
    m_settings = settings;
    m_line->setBaud(static_cast<int>(settings.baudRate));
    return true;
}

// Reads here are for one byte, so the multiplier counts once: 10 and 50 give 60 ms. The interval
// between bytes has no meaning then and is ignored.
void SimulatedDevice::setReadTimeouts(unsigned, unsigned multiplier, unsigned constant)
{
    m_readTimeoutMs = multiplier + constant;
}

std::optional<unsigned> SimulatedDevice::bytesWaiting() const
{
    return static_cast<unsigned>(m_line->waiting());
}

void SimulatedDevice::waitForInput(double milliseconds, const LineWake *wake) const
{
    m_line->waitForInput(milliseconds, wake);
}

std::optional<std::uint8_t> SimulatedDevice::readByte()
{
    return m_line->receive(m_readTimeoutMs);
}

// True only when the line took the byte; a send that ends without it counts as failed.
bool SimulatedDevice::writeByte(std::uint8_t byte, const LineWake *stop)
{
    return write(&byte, 1, stop) == 1;
}

std::size_t SimulatedDevice::write(const std::uint8_t *bytes, std::size_t count, const LineWake *stop)
{
    return m_line->send(bytes, count, stop);
}

// Accepted without effect, like DTR and break below, so callers that set them carry on.
bool SimulatedDevice::setRts(bool)
{
    return true;
}

bool SimulatedDevice::setDtr(bool)
{
    return true;
}

bool SimulatedDevice::setBreak(bool)
{
    return true;
}

std::optional<unsigned> SimulatedDevice::modemStatus() const
{
    return 0u;
}

// The same test that makes open report Missing, here for a cable that goes away while the port is
// open.
bool SimulatedDevice::vanished() const
{
    return !m_line->connected();
}
