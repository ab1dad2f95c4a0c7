// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/bootloader/bootloaderprotocol.h"
#include "core/bootloader/transferstatus.h"

#include <array>
#include <functional>
#include <optional>

namespace brennwerk {

// A word's two bytes as computed; the relocation may leave values outside
// 0..255 for a program it is not meant for.
struct FlashWord {
    int low = 0;
    int high = 0;

    bool operator==(const FlashWord &) const = default;
};

// The flash word table: words 0..943 of the program area, each marked once
// the transfer saw both its bytes echoed, and the transfer's status.
class FlashTable {
public:
    // Word 943 takes the relocated jump; the bootloader starts after it.
    static constexpr int wordCount = bootloader::firstBootloaderWord;

    FlashTable();

    // The words a view shows: a few before the first init(), then all.
    int rowCount() const { return m_rowCount; }

    const FlashWord &word(int index) const;
    void setWord(int index, FlashWord bytes);
    bool confirmed(int index) const;
    void confirm(int index);

    // None until a transfer sets it; init() leaves it.
    const std::optional<TransferStatus> &status() const { return m_status; }
    void setStatus(TransferStep step, int index);

    // Zeroes every word, clears the marks and conversionComplete().
    void init();
    bool leer(int index) const;

    // True once a conversion since the last init() ran to its end with the
    // relocation; a table left half-converted by a failure must not be sent.
    bool conversionComplete() const { return m_conversionComplete; }
    void setConversionComplete() { m_conversionComplete = true; }

    // Told of every change, so a view can follow; empty ones are skipped.
    struct Observers {
        std::function<void(int index)> wordChanged; // its bytes or its mark
        std::function<void()> statusChanged;
        std::function<void()> rowCountChanged;
    };
    Observers observers;

private:
    struct Entry {
        FlashWord bytes;
        bool confirmed = false;
    };

    void changed(int index) const;

    std::array<Entry, wordCount> m_words{};
    int m_rowCount;
    std::optional<TransferStatus> m_status;
    bool m_conversionComplete = false;
};

} // namespace brennwerk
