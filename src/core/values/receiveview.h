// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/values/terminalformat.h"

#include <cstdint>
#include <optional>
#include <string>

namespace brennwerk {

// How the receive view lays its lines out, besides the line lengths of the
// display forms.
struct ViewOptions {
    // In a text run a received CR, LF or CR LF ends the line instead of
    // showing as a blank.
    bool breakLines = false;
    // Each line begins with the time its first byte came.
    bool timeStamps = false;
};

// What the view gains for one received byte, in this order.
struct ViewStep {
    // The byte begins a line: the line's time stamp comes first.
    bool stamp = false;
    // The byte as a piece of this form; none where it ended a line or
    // belongs to the line end before it.
    std::optional<DisplayForm> piece;
    bool lineEnd = false;
};

// One receive run's lines as the view shows them. The values collected are
// not its business: every byte goes to the list whatever the view shows.
class ReceiveView {
public:
    explicit ReceiveView(DisplayForm formAtStart);

    const ReceiveLine &run() const { return m_line; }
    // Options may change from one byte to the next; they apply from there on.
    ViewStep take(std::uint8_t byte, DisplayForm selectedForm, ViewOptions options);

private:
    ReceiveLine m_line;
    // The line has a byte already, so it has its stamp.
    bool m_lineBegun = false;
    // A CR or LF right after a line ended by its length, or the LF of a
    // CR LF, ends no line of its own.
    bool m_afterLengthBreak = false;
    bool m_afterCarriageReturn = false;
};

// A line's time stamp, the seconds since the run began to the millisecond
// with a decimal comma: "[    1,250] ".
std::string timeStamp(double seconds);

} // namespace brennwerk
