// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

namespace brennwerk {

// What a protocol needs of the serial line for one exchange: single bytes out
// and in, the receive-queue test, the line's millisecond clock with its busy
// wait, a wait for input that need not spin, and whether the exchange must
// end. The window's line component and the command-line tool both provide it.
class ByteChannel {
public:
    virtual ~ByteChannel() = default;

    // Sends the low 8 bits of value. A line that takes nothing may hold it
    // up to a second; the exchange's stop ends that wait.
    virtual void sendeByte(int value) = 0;
    // True while no received byte is waiting (also when no port is open).
    virtual bool pufferleer() = 0;
    // The next received byte, 0 to 255; callers ask pufferleer() first.
    virtual int leseByte() = 0;
    // Milliseconds on the line's clock.
    virtual double zeit() const = 0;
    // Busy wait; processes no window messages.
    virtual void warte(double milliseconds) const = 0;
    // Sleeps until a received byte is waiting, `milliseconds` have passed on
    // the clock or the exchange's stop is set; true when a byte is waiting.
    virtual bool awaitInput(double milliseconds) = 0;
    // Asked between the steps of an exchange and in every wait for an
    // answer: true once the exchange must end at once, because its stop was
    // set or the port went away.
    virtual bool stopped() = 0;
};

} // namespace brennwerk
