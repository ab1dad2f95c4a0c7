#include "comline.h"

#include "serialdevice.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace brennwerk {

namespace {

constexpr int portSlots = 13;

// Shared by every line, as the ports themselves are: slot n holds the
// device last opened for port n. Slot 0 belongs to no port and stays empty.
std::array<std::unique_ptr<SerialDevice>, portSlots> comHandles;
LineSettings comDcb;
std::chrono::steady_clock::time_point startZaehler = std::chrono::steady_clock::now();

std::function<std::string(int)> &portDevices()
{
    static std::function<std::string(int)> devices;
    return devices;
}

SerialDevice *handleOf(int port)
{
    if (port < 0 || port >= portSlots)
        return nullptr;
    return comHandles[port].get();
}

} // namespace

ComLine::ComLine()
{
    startUhr();
    setA0(0);
    setA1(0);
    setA2(0);
}

ComLine::~ComLine() = default;

void ComLine::setPortDevices(std::function<std::string(int)> deviceOfPort)
{
    portDevices() = std::move(deviceOfPort);
}

std::string ComLine::deviceOfPort(int port)
{
    if (portDevices())
        return portDevices()(port);
    return SerialDevice::portName(port);
}

void ComLine::enterState(State state, std::string caption)
{
    m_state = state;
    m_caption = std::move(caption);
    stateChanged();
}

int ComLine::oeffnen(int port)
{
    SerialDevice *device = nullptr;
    if (port > 0 && port < portSlots) {
        comHandles[port].reset();
        m_triedDevice = deviceOfPort(port);
        comHandles[port] = SerialDevice::open(m_triedDevice);
        device = comHandles[port].get();
    } else {
        m_triedDevice.clear();
    }
    if (device) {
        device->getState(comDcb);
        comDcb.baudRate = 1200;
        comDcb.parity = 0;
        comDcb.byteSize = 8;
        comDcb.stopBits = 0;
    }
    if (!device || !device->setState(comDcb)) {
        m_comNr = 0;
        enterState(State::OpenFailed, "COM ?");
        return 0;
    }
    m_comNr = port;
    enterState(State::Open, "COM " + std::to_string(port));
    if (E3() == 1)
        pulsA0();
    return port;
}

void ComLine::schliessen()
{
    if (m_comNr == 0)
        return;
    if (m_comNr > 0 && m_comNr < portSlots)
        comHandles[m_comNr].reset();
    m_comNr = 0;
    enterState(State::Closed, m_caption);
}

void ComLine::setA0(int value)
{
    if (auto *device = handleOf(m_comNr))
        device->setRts(value != 0);
}

void ComLine::setA1(int value)
{
    if (auto *device = handleOf(m_comNr))
        device->setBreak(value != 0);
}

void ComLine::setA2(int value)
{
    if (auto *device = handleOf(m_comNr))
        device->setDtr(value != 0);
}

int ComLine::modemLine(unsigned bit) const
{
    if (m_comNr == 0)
        return -1;
    const auto *device = handleOf(m_comNr);
    const auto status = device ? device->modemStatus() : std::nullopt;
    // A device without modem lines (a pseudo-terminal) reads all lines low.
    return status && (*status & bit) ? 1 : 0;
}

int ComLine::E0() const { return modemLine(ModemDcd); }
int ComLine::E1() const { return modemLine(ModemDsr); }
int ComLine::E2() const { return modemLine(ModemCts); }
int ComLine::E3() const { return modemLine(ModemRing); }

int ComLine::SDA() const
{
    return E2() == 0 ? 1 : 0;
}

void ComLine::setSDA(int value)
{
    setA2(value == 1 ? 0 : 1);
}

void ComLine::setSCL(int value)
{
    setA0(value == 1 ? 0 : 1);
}

void ComLine::pulsA0()
{
    warte(1);
    setA0(1);
    warte(1);
    setA0(0);
    warte(1);
}

namespace {

// Every setting goes through the shared record: read it from the port,
// change one field, write it back. Without a port only the record changes.
template <typename Change>
void changeSetting(int port, Change change)
{
    auto *device = handleOf(port);
    if (device)
        device->getState(comDcb);
    change(comDcb);
    if (device)
        device->setState(comDcb);
}

const LineSettings &readSettings(int port)
{
    if (auto *device = handleOf(port))
        device->getState(comDcb);
    return comDcb;
}

} // namespace

int ComLine::baud() const { return static_cast<int>(readSettings(m_comNr).baudRate); }
int ComLine::parity() const { return readSettings(m_comNr).parity; }
int ComLine::bits() const { return readSettings(m_comNr).byteSize; }
int ComLine::stopBits() const { return readSettings(m_comNr).stopBits; }

void ComLine::setBaud(int value)
{
    changeSetting(m_comNr, [value](LineSettings &s) { s.baudRate = static_cast<std::uint32_t>(value); });
}

void ComLine::setParity(int value)
{
    changeSetting(m_comNr, [value](LineSettings &s) { s.parity = static_cast<std::uint8_t>(value % 5); });
}

void ComLine::setBits(int value)
{
    changeSetting(m_comNr, [value](LineSettings &s) { s.byteSize = static_cast<std::uint8_t>(value); });
}

void ComLine::setStopBits(int value)
{
    changeSetting(m_comNr, [value](LineSettings &s) { s.stopBits = static_cast<std::uint8_t>(value) & 2; });
}

void ComLine::setReadtimeout(unsigned milliseconds)
{
    if (auto *device = handleOf(m_comNr))
        device->setReadTimeouts(1, 1, milliseconds);
}

bool ComLine::pufferleer()
{
    auto *device = handleOf(m_comNr);
    if (!device)
        return true;
    const auto waiting = device->bytesWaiting();
    return !waiting || *waiting == 0;
}

void ComLine::awaitInput(double milliseconds) const
{
    const auto whole = static_cast<unsigned>(std::ceil(std::max(milliseconds, 0.0)));
    if (const auto *device = handleOf(m_comNr))
        device->waitForInput(whole);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(whole));
}

int ComLine::leseByte()
{
    auto *device = handleOf(m_comNr);
    const auto byte = device ? device->readByte() : std::nullopt;
    return byte ? *byte : 0;
}

void ComLine::sendeByte(int value)
{
    if (auto *device = handleOf(m_comNr))
        device->writeByte(static_cast<std::uint8_t>(value));
}

void ComLine::sendeString(const std::string &text)
{
    for (const char character : text)
        sendeByte(static_cast<unsigned char>(character));
}

std::intptr_t ComLine::inputHandle() const
{
    const auto *device = handleOf(m_comNr);
    return device ? device->nativeHandle() : -1;
}

void ComLine::startUhr()
{
    startZaehler = std::chrono::steady_clock::now();
}

double ComLine::zeit() const
{
    const auto elapsed = std::chrono::steady_clock::now() - startZaehler;
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

void ComLine::warte(double milliseconds) const
{
    const double until = zeit() + milliseconds;
    while (zeit() < until) {
    }
}

} // namespace brennwerk
