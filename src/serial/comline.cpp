// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "serial/comline.h"

#include "serial/linewake.h"
#include "serial/serialdevice.h"

#include <chrono>
#include <thread>

namespace brennwerk {

namespace {

// The longest wait for one byte of the board's answers.
constexpr unsigned boardReadTimeoutMs = 500;

} // namespace

ComLine::ComLine(PortTable &ports)
    : m_ports(ports)
{
    startUhr();
    setA0(0);
    setA1(0);
    setA2(0);
}

ComLine::~ComLine() = default;

// Both fields are set before stateChanged, so an override sees them in agreement. Taking the
// caption by value lets schliessen pass m_caption itself without moving it onto itself.
void ComLine::enterState(State state, std::string caption)
{
    m_state = state;
    m_caption = std::move(caption);
    stateChanged();
}

int ComLine::oeffnen(int port)
{
    // Port 0 has no slot: its handle stays the invalid one.
    LineDevice *device = nullptr;
    m_triedDevice = port > 0 ? m_ports.deviceOfPort(port) : std::string();
    m_deviceFailure = {};
    if (!m_triedDevice.empty())
        device = m_ports.open(port, m_deviceFailure);
    m_failure = m_triedDevice.empty() ? Failure::NoPort : !device ? Failure::Device : Failure::None;
    LineSettings &comDcb = m_ports.settings();
    if (device) {
        device->getState(comDcb);
        comDcb.baudRate = 1200;
        comDcb.parity = Parity::None;
        comDcb.byteSize = 8;
        comDcb.stopBits = StopBits::One;
    }
    if (device && !device->setState(comDcb))
        m_failure = Failure::Refused;
    if (m_failure != Failure::None) {
        m_comNr = 0;
        enterState(State::OpenFailed, "COM ?");
        return 0;
    }
    m_comNr = port;
    enterState(State::Open, m_ports.caption(port));
    if (E3() == 1)
        pulsA0();
    return port;
}

// After a failed open m_comNr is 0: setBaud then changes only the shared record, and the calls
// after it do nothing.
int ComLine::openForBoard(int port)
{
    const int opened = oeffnen(port);
    setBaud(boardBaud);
    setReadtimeout(boardReadTimeoutMs);
    setA2(0);
    setA1(0);
    setA0(0);
    return opened;
}

std::string ComLine::openFailureReason() const
{
    switch (m_failure) {
    case Failure::None:
        return {};
    case Failure::NoPort:
        return "keine Schnittstelle";
    case Failure::Refused:
        return m_triedDevice + " nimmt die Leitungseinstellungen nicht an";
    case Failure::Vanished:
        return m_triedDevice + " ist nicht mehr vorhanden";
    case Failure::Device:
        break;
    }
    switch (m_deviceFailure.failure) {
    case OpenFailure::Missing:
        return m_triedDevice + " gibt es nicht";
    case OpenFailure::NoPermission:
        return "keine Berechtigung für " + m_triedDevice + " (der Benutzer muss in der Gruppe dialout sein)";
    case OpenFailure::Busy:
        return m_triedDevice + " ist belegt"
            + (m_deviceFailure.holder.empty() ? std::string(" von einem anderen Programm")
                                              : " von " + m_deviceFailure.holder);
    case OpenFailure::NotSerial:
        return m_triedDevice + " ist keine serielle Schnittstelle";
    case OpenFailure::None:
    case OpenFailure::Other:
        break;
    }
    return m_triedDevice + " lässt sich nicht öffnen";
}

void ComLine::schliessen()
{
    if (m_comNr == 0)
        return;
    m_ports.close(m_comNr);
    m_comNr = 0;
    // The caption is kept, so a closed port 3 still shows as "COM 3".
    enterState(State::Closed, m_caption);
}

bool ComLine::checkPresence()
{
    const auto *device = currentDevice();
    if (!device || !device->vanished())
        return device != nullptr;
    // Set before closing, so that a stateChanged override can already ask openFailureReason for
    // the loss.
    m_failure = Failure::Vanished;
    schliessen();
    return false;
}

void ComLine::setA0(int value)
{
    if (auto *device = currentDevice())
        device->setRts(value != 0);
}

void ComLine::setA1(int value)
{
    if (auto *device = currentDevice())
        device->setBreak(value != 0);
}

void ComLine::setA2(int value)
{
    if (auto *device = currentDevice())
        device->setDtr(value != 0);
}

// The result is -1 only while no port is selected; a selected number without an open device reads
// 0, like a low line.
int ComLine::modemLine(unsigned bit) const
{
    if (m_comNr == 0)
        return -1;
    const auto *device = currentDevice();
    const auto status = device ? device->modemStatus() : std::nullopt;
    // A device without modem lines (a pseudo-terminal) reads all lines low.
    return status && (*status & bit) ? 1 : 0;
}

int ComLine::E1() const
{
    return modemLine(ModemDsr);
}
int ComLine::E3() const
{
    return modemLine(ModemRing);
}

// RTS is high for at least 1 ms, with at least 1 ms of rest before and after, and ends low.
void ComLine::pulsA0()
{
    warte(1);
    setA0(1);
    warte(1);
    setA0(0);
    warte(1);
}

// Every setting goes through the shared record: read it from the port,
// change one field, write it back. Without a port only the record changes.
template <typename Change>
void ComLine::changeSetting(Change change)
{
    LineSettings &comDcb = m_ports.settings();
    auto *device = currentDevice();
    // Other lines use the same record, so without this read the fields left alone could carry
    // another port's values into this one.
    if (device)
        device->getState(comDcb);
    change(comDcb);
    if (device)
        device->setState(comDcb);
}

// The reference leads to the shared record, which the next settings call on another line may
// overwrite, so the getters take their value at once.
const LineSettings &ComLine::readSettings() const
{
    if (auto *device = currentDevice())
        device->getState(m_ports.settings());
    return m_ports.settings();
}

int ComLine::baud() const
{
    return static_cast<int>(readSettings().baudRate);
}
int ComLine::parity() const
{
    return static_cast<int>(readSettings().parity);
}
int ComLine::bits() const
{
    return readSettings().byteSize;
}
int ComLine::stopBits() const
{
    return static_cast<int>(readSettings().stopBits);
}

void ComLine::setBaud(int value)
{
    changeSetting([value](LineSettings &s) { s.baudRate = static_cast<std::uint32_t>(value); });
}

void ComLine::setParity(int value)
{
    changeSetting([value](LineSettings &s) { s.parity = static_cast<Parity>(static_cast<std::uint8_t>(value % 5)); });
}

void ComLine::setBits(int value)
{
    changeSetting([value](LineSettings &s) { s.byteSize = static_cast<std::uint8_t>(value); });
}

void ComLine::setStopBits(int value)
{
    // One and a half stop bits cannot be chosen: 1 gives one, 3 gives two.
    changeSetting(
        [value](LineSettings &s) { s.stopBits = static_cast<StopBits>(static_cast<std::uint8_t>(value) & 2); });
}

void ComLine::setReadtimeout(unsigned milliseconds)
{
    // A one-byte read waits multiplier plus constant, so 500 gives 501 ms.
    if (auto *device = currentDevice())
        device->setReadTimeouts(1, 1, milliseconds);
}

bool ComLine::stopped()
{
    return (m_stop && m_stop->woken()) || !checkPresence();
}

// A missing device and a failed query both count as empty, so a caller does not go on to read a
// byte that is not there.
bool ComLine::pufferleer()
{
    auto *device = currentDevice();
    if (!device)
        return true;
    const auto waiting = device->bytesWaiting();
    return !waiting || *waiting == 0;
}

bool ComLine::awaitInput(double milliseconds)
{
    return awaitInput(milliseconds, m_stop);
}

bool ComLine::awaitInput(double milliseconds, const LineWake *wake)
{
    const double deadline = zeit() + milliseconds;
    // The buffer is tested before the time and the wake, so a byte already waiting gives true even
    // for 0 ms or with the wake set. The device's wait may end without input, hence the loop.
    while (pufferleer()) {
        const double left = deadline - zeit();
        if (left <= 0 || (wake && wake->woken()))
            return false;
        if (const auto *device = currentDevice()) {
            // The last of the wait is spent on the clock, as in warte: a sleep
            // that overshoots would take a byte that came after the deadline
            // for one that came in time.
            if (const double sleepMs = left - SerialDevice::sleepSlackMs(); sleepMs > 0)
                device->waitForInput(sleepMs, wake);
        } else if (wake)
            wake->sleep(left);
        else
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(left));
    }
    return true;
}

// A result of 0 is either a received zero byte or a read that brought nothing; ask pufferleer or
// awaitInput first to tell them apart.
int ComLine::leseByte()
{
    auto *device = currentDevice();
    const auto byte = device ? device->readByte() : std::nullopt;
    return byte ? *byte : 0;
}

void ComLine::sendeByte(int value)
{
    if (auto *device = currentDevice())
        device->writeByte(static_cast<std::uint8_t>(value), m_stop);
}

void ComLine::sendeString(const std::string &text)
{
    if (auto *device = currentDevice())
        device->write(reinterpret_cast<const std::uint8_t *>(text.data()), text.size(), m_stop);
}

// Restarts the clock of the whole table: zeit begins again at 0 for its other lines too.
void ComLine::startUhr()
{
    m_ports.startClock();
}

double ComLine::zeit() const
{
    return m_ports.elapsedMs();
}

void ComLine::warte(double milliseconds) const
{
    const double until = zeit() + milliseconds;
    const double spinMs = m_ports.spinningWaits() ? SerialDevice::sleepSlackMs() : 0;
    if (const double sleepMs = milliseconds - spinMs; sleepMs > 0)
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(sleepMs));
    while (zeit() < until) {}
}

} // namespace brennwerk
