// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

namespace brennwerk {

// What a protocol needs of the serial line: single bytes out and in, the
// receive-queue test, and the line's millisecond clock with its busy wait.
// The window's line component and the command-line tool both provide it.
class ByteChannel {
public:
    virtual ~ByteChannel() = default;

    // Sends the low 8 bits of value.
    virtual void sendeByte(int value) = 0;
    // True while no received byte is waiting (also when no port is open).
    virtual bool pufferleer() = 0;
    // The next received byte, 0 to 255; callers ask pufferleer() first.
    virtual int leseByte() = 0;
    // Milliseconds on the line's clock.
    virtual double zeit() const = 0;
    // Busy wait; processes no window messages.
    virtual void warte(double milliseconds) const = 0;
};

} // namespace brennwerk
