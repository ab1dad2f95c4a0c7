// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/values/arrivals.h"
#include "core/values/plotvalues.h"
#include "core/values/terminalformat.h"

#include <string>
#include <string_view>
#include <vector>

namespace brennwerk {

// The numbers of one text line as Arduino's serial plotter reads them: fields
// apart by blanks, tabs, commas or semicolons, each a number ("12", "-3.5",
// "1e3") or a label and a number ("a:12"; "a: 12" as well). Other fields are
// passed over. Labels come as UTF-8 from the line's Windows-1252.
std::vector<ReadValue> readLine(std::string_view line);

// Turns a receive run's bytes into the picture's samples, in whatever pieces
// the bytes come.
class ValueReader {
public:
    // Longer lines are skipped: no board writes them, and a line that never
    // ends must not grow without bound.
    static constexpr std::size_t maximumLineLength = 4096;

    // Reads a run as the terminal's view of it does, by the form selected at
    // its start, for good: in a number run each byte is one value, 0 to 255;
    // in a text run each line ended by CR, LF or CR LF gives one sample of the
    // numbers in it (see readLine), and a line without a number is counted as
    // skipped.
    explicit ValueReader(const ReceiveLine &run);

    bool readsText() const { return m_readsText; }
    // A value takes the time of the byte that completes it: its line's end
    // in a text run, the byte itself in a number run.
    void read(std::string_view bytes, PlotValues &values, const Arrivals &arrivals = {});

private:
    void endLine(PlotValues &values, double seconds);

    bool m_readsText;
    // The line read so far, its end not yet come.
    std::string m_line;
    bool m_lineTooLong = false;
    // A LF right after a CR ends no line of its own.
    bool m_afterCarriageReturn = false;
};

} // namespace brennwerk
