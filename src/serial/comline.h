// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/bootloader/bytechannel.h"
#include "serial/porttable.h"

#include <string>

namespace brennwerk {

class LineWake;

// The serial line as the program uses it: ports by number, the line
// settings, single bytes, the modem lines and the millisecond clock.
// Failures never raise: they show only in state() and are otherwise ignored.
// The ports, the line settings and the clock belong to the table the line
// is given, shared with every other line on it.
class ComLine : public ByteChannel {
public:
    enum class State { New, Open, OpenFailed, Closed };
    // The speed of the board's bootloader and of the calibration firmware.
    static constexpr int boardBaud = 9600;

    explicit ComLine(PortTable &ports);
    ~ComLine() override;
    ComLine(const ComLine &) = delete;
    ComLine &operator=(const ComLine &) = delete;

    int oeffnen(int port);
    // Opens the port ready for the board, the way every part of the program
    // opens it: 9600 Bd, a read timeout of 500 ms, the output lines at 0.
    // The result of oeffnen.
    int openForBoard(int port);
    void schliessen();

    int comNr() const { return m_comNr; }
    // Only selects which port the other operations use.
    void setComNr(int port) { m_comNr = port; }
    State state() const { return m_state; }
    // "COM n" or "COM ?", as the panel shows it (a device of the program's
    // own has a caption of its own).
    const std::string &caption() const { return m_caption; }
    // The device the last open tried.
    const std::string &triedDevice() const { return m_triedDevice; }
    // Why the last open failed, or why the port it opened was closed
    // because its device went away; one German line naming the device,
    // empty otherwise.
    std::string openFailureReason() const;
    // Closes the open port when its device has gone (state Closed, the
    // reason as above); true while a port is open.
    bool checkPresence();

    void setA0(int value);
    void setA1(int value);
    void setA2(int value);
    int E1() const;
    int E3() const;
    void pulsA0();

    int baud() const;
    void setBaud(int value);
    int parity() const;
    void setParity(int value);
    int bits() const;
    void setBits(int value);
    int stopBits() const;
    void setStopBits(int value);
    void setReadtimeout(unsigned milliseconds);

    // The stop of the exchange on the line, or none: once set, it ends the
    // line's sends and waits at once, and stopped() is true. The exchange's
    // runner sets it and takes it back; the line never owns it.
    void setStop(const LineWake *stop) { m_stop = stop; }
    // The stop is set, or the open port's device has gone (see checkPresence).
    bool stopped() override;

    bool pufferleer() override;
    // Waits until a received byte is waiting or `milliseconds` have passed
    // on the clock, sleeping on the device (without a port it only sleeps);
    // true when a byte is waiting. The stop ends the wait early.
    bool awaitInput(double milliseconds) override;
    // As above, with `wake` ending the wait in place of the stop.
    bool awaitInput(double milliseconds, const LineWake *wake);
    int leseByte() override;
    // A line that takes nothing holds the byte for a second; the stop ends that wait.
    void sendeByte(int value) override;
    // As fast as the line takes it; the rest is dropped once the line has
    // taken nothing for a second, or when the stop is set.
    void sendeString(const std::string &text);

    void startUhr();
    double zeit() const override;
    // Processes nothing and never ends before its time; it sleeps all but
    // the last fraction, which it waits out on the clock.
    void warte(double milliseconds) const override;

protected:
    // Called after every change of state() or caption().
    virtual void stateChanged() {}

private:
    void enterState(State state, std::string caption);
    int modemLine(unsigned bit) const;
    LineDevice *currentDevice() const { return m_ports.device(m_comNr); }
    template <typename Change>
    void changeSetting(Change change);
    const LineSettings &readSettings() const;

    PortTable &m_ports;
    const LineWake *m_stop = nullptr;
    int m_comNr = 0;
    State m_state = State::New;
    std::string m_caption = "COM ?";
    std::string m_triedDevice;
    // Failure::None after a successful open; Refused for settings the device
    // did not take; Vanished once the open port's device has gone.
    enum class Failure { None, NoPort, Device, Refused, Vanished } m_failure = Failure::None;
    OpenedDevice m_deviceFailure;
};

} // namespace brennwerk
