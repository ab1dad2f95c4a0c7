// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace brennwerk {

// The steps of a page's exchange, numbered as the flash table's corner shows
// them before the word's index: "12 3" is word 3's low byte about to go out.
enum class TransferStep {
    SendLowByte = 12,
    SendHighByte = 13,
    AwaitLowEcho = 14,
    AwaitHighEcho = 15,
    MarkWord = 16,
    WordDone = 17,
    // The page's words are done and its closing byte awaited; the index is 16.
    PageDone = 20,
};

// Where a running transfer is: its step and the word of the page it is at.
struct TransferStatus {
    TransferStep step{};
    int index = 0;

    bool operator==(const TransferStatus &) const = default;
};

} // namespace brennwerk
