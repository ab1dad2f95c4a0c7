// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The least time a full upload (fullprogram.h) takes at 9600 Bd 8N1, for
// the benchmarks that set a measured upload beside it.
namespace uploadfloor {

constexpr double byteMs = 10 * 1000.0 / 9600; // start bit, 8 data bits, stop bit
constexpr int pages = 59 + 1;                 // pages 0 to 58, then 58 once more
constexpr int wordsPerPage = 16;
constexpr double byteGapMs = 2;
constexpr double pageGapMs = 10;
// Our bootloader on the simulated chip erases and writes a page before its byte after the page.
constexpr double boardProgrammingMs = 9;

// The exchange's own floor, for a bootloader that answers the moment a byte
// is in and a line that carries each byte for byteMs in either direction.
// A byte sent is followed by a gap of 2 ms, longer than its wire time, so
// the wire time of what goes out hides behind the gaps. What is left over:
//   greeting: 2 ms gap, greeting out and 105 back (2 bytes), 10 ms gap;
//   page: 3 gaps after command and address; per word three 2 ms gaps, and
//     the high byte's echo is in only 2 bytes after the high byte went out,
//     byteMs * 2 - 2 ms after the last gap; the byte after the page follows
//     that echo on the line (1 byte); 10 ms gap;
//   end: 10 ms gap, 203 out and 11 back (2 bytes).
struct Floor {
    double fixedWaitsMs = 0;
    double wireMs = 0;
    double totalMs() const { return fixedWaitsMs + wireMs; }
};

inline Floor protocolFloor()
{
    Floor floor;
    floor.fixedWaitsMs = byteGapMs + pageGapMs                               // greeting
        + pages * (3 * byteGapMs + wordsPerPage * 3 * byteGapMs + pageGapMs) // pages: 112 ms each
        + pageGapMs;                                                         // end
    floor.wireMs = 2 * byteMs                                                // greeting and 105
        + pages * (wordsPerPage * (2 * byteMs - byteGapMs) + byteMs)         // late echoes, byte after page
        + 2 * byteMs;                                                        // 203 and 11
    return floor;
}

// The fast pace on our bootloader: per page the command, the address and
// 32 data bytes back to back on the line, the last echo one byte later, the
// chip's erase and write, and the byte after the page; greeting and end
// command each a byte out and one back.
inline double fastLineFloorMs()
{
    return 2 * byteMs + pages * ((3 + 2 * wordsPerPage + 1 + 1) * byteMs + boardProgrammingMs) + 2 * byteMs;
}

} // namespace uploadfloor
