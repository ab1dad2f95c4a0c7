// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace brennwerk {

// The items of the display-form choice, in their order.
enum class DisplayForm { Text = 0, Decimal = 1, Hex = 2 };

// What the receive view gains for one byte, as UTF-8: in the text form the
// byte's Windows-1252 character (a space below 32), in the decimal form three
// digits and a space, in the hexadecimal form two upper-case digits and two spaces.
std::string displayPiece(DisplayForm form, int byte);

// One receive run's line keeping. A run is a text run or a number run by the
// form selected at its start, for good; a number run follows the form selected
// at each byte and shows hexadecimal when "Text" is selected meanwhile.
class ReceiveLine {
public:
    static constexpr int textLineLength = 71;
    static constexpr int numberLineLength = 17;
    // Appended at each line end and when a run stops, in the window's view as well.
    static constexpr const char *lineEnd = "\r\n";

    explicit ReceiveLine(DisplayForm formAtStart);

    bool textRun() const;
    // Counts a byte and gives the form it is shown in.
    DisplayForm take(DisplayForm selectedForm);
    // The line holds all it can; the caller appends lineEnd and calls endLine().
    bool full() const;
    void endLine();

private:
    bool m_textRun;
    int m_count = 0;
};

} // namespace brennwerk
