// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/bootloader/bytechannel.h"
#include "core/hex/flashtable.h"

#include <optional>
#include <string>

namespace brennwerk {

// Thrown by byte_empfangen once the line says the exchange must end (the
// window closes, the port went away); transfer() catches it and reports the
// result as stopped.
struct TransferStopped {};

// What a running transfer tells whoever shows it, as it happens, on the
// transfer's own thread. The table sent is never changed: a view marks its
// own table from these. The base hears nothing.
class TransferEvents {
public:
    virtual ~TransferEvents() = default;
    // Pages sent of `total` (letzteSeite + 1): 0 at the start, then one more
    // for each page, never beyond the total.
    virtual void progress(int /*processed*/, int /*total*/) {}
    // A page went out: the count so far of all `total` the transfer sends,
    // page 58 included, which the progress above does not count.
    virtual void pageSent(int /*sent*/, int /*total*/) {}
    // Both bytes of the word came back as sent.
    virtual void wordConfirmed(int /*word*/) {}
    virtual void statusChanged(TransferStatus /*status*/) {}
};

// How the bytes go out. Fixed: with the waits the board's original
// bootloader was built for (2 ms around every byte, 10 ms after each page).
// Fast: each byte as soon as the echo it depends on is in, for a bootloader
// that echoes a byte only once it has taken it and holds the next byte in
// its receiver while it echoes; the same bytes, checks and answer windows.
enum class TransferPace { Fixed, Fast };

// The first byte of a page exchange the bootloader did not confirm.
struct EchoFailure {
    enum class Kind { MissingEcho, WrongEcho, MissingPageEnd };
    Kind kind = Kind::MissingEcho;
    int page = 0;
    int word = 0;          // 0..15 within the page
    bool highByte = false; // for the echo kinds
};

struct TransferResult {
    // The table's last conversion did not complete: nothing was sent, not even the greeting.
    bool refused = false;
    bool greetingAnswered = false; // 105 came back
    int greetingAnswer = -1;       // byte answered to the greeting, -1 for none
    int endAnswer = -1;            // byte answered to 203, -1 for none
    // Every byte sent inside the page commands came back as its echo (low 8 bits
    // compared), and every page was closed by its extra byte.
    bool echoesComplete = false;
    std::optional<EchoFailure> firstFailure;
    bool stopped = false; // the line ended the transfer early; no end command went out
    int pagesSent = 0;
    int progressMaximum = 0;
    int pageCount = 0; // the pages the transfer sends after the greeting

    // The board confirmed everything: the tick.
    bool success() const;
    // The bootloader did not answer the greeting as ready, so no page went
    // out: "Keine/Falsche Antwort vom Bootloader!".
    bool greetingFailed() const { return !refused && !stopped && !greetingAnswered; }
};

// The page of the last used word among words 0..941; 0 for an empty table.
int letzteSeite(const FlashTable &table);

// Waits up to limitMs on the line's clock for a received byte, asking the
// line at least once whether the exchange must end, and throwing
// TransferStopped when it must; true when a byte is waiting.
bool byte_empfangen(ByteChannel &line, double limitMs);

// Greeting, pages 0..letzteSeite and 58, end command. Reopening the line
// before and showing the result after are the caller's. A table whose last
// conversion did not complete is refused without a byte on the line: its word 0
// would still be the program's own jump, and the chip would no longer start
// its bootloader.
TransferResult transfer(ByteChannel &line, const FlashTable &table, TransferEvents &events,
                        TransferPace pace = TransferPace::Fixed);

// Why a half-converted table is not sent; the window says it before it touches the port.
inline constexpr const char *halfConvertedRefusal
    = "Die letzte Umsetzung der HEX-Datei ist nicht vollständig; die Tabelle wird nicht übertragen.";

// One German line on why the transfer failed; empty after a success.
std::string failureReason(const TransferResult &result);

} // namespace brennwerk
