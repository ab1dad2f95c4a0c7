// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "bytechannel.h"
#include "flashtable.h"

#include <functional>
#include <optional>
#include <string>

namespace brennwerk {

// Thrown by a hook to end a running transfer at once (the window closes,
// the port went away); transfer() catches it and reports the result as stopped.
struct TransferStopped {};

// How the transfer reaches the window (or a terminal); empty hooks are skipped.
struct TransferHooks {
    // Runs between the steps of the exchange and in every wait for an answer:
    // where the caller may end the transfer by throwing TransferStopped.
    std::function<void()> checkpoint;
    // Blocks up to maxMs (> 0) or until a byte arrives, so a wait for an answer
    // need not spin; without it the wait polls the line between checkpoints.
    std::function<void(double maxMs)> awaitInput;
    std::function<void(int maximum)> progressReset; // position 0, maximum letzteSeite + 1
    std::function<void()> progressStep;             // position + 1; never called beyond the maximum
    std::function<void()> greetingFailed;           // says "Keine/Falsche Antwort vom Bootloader!"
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
    bool stopped = false; // a hook ended the transfer early; no end command went out
    int pagesSent = 0;
    int progressMaximum = 0;

    // The board confirmed everything: the tick.
    bool success() const;
};

// The page of the last used word among words 0..941; 0 for an empty table.
int letzteSeite(const FlashTable &table);

// Waits up to limitMs on the line's clock for a received byte, passing the
// checkpoint at least once; true when a byte is waiting.
bool byte_empfangen(ByteChannel &line, double limitMs, const std::function<void()> &checkpoint,
                    const std::function<void(double maxMs)> &awaitInput = {});

// Greeting, pages 0..letzteSeite and 58, end command. Reopening the line
// before and showing the result after are the caller's. A table whose last
// conversion did not complete is refused without a byte on the line: its word 0
// would still be the program's own jump, and the chip would no longer start
// its bootloader.
TransferResult transfer(ByteChannel &line, FlashTable &table, TransferHooks &hooks,
                        TransferPace pace = TransferPace::Fixed);

// Why a half-converted table is not sent; the window says it before it touches the port.
inline constexpr const char *halfConvertedRefusal
    = "Die letzte Umsetzung der HEX-Datei ist nicht vollständig; die Tabelle wird nicht übertragen.";

// One German line on why the transfer failed; empty after a success.
std::string failureReason(const TransferResult &result);

} // namespace brennwerk
