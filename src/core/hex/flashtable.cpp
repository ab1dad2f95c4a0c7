// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/hex/flashtable.h"

namespace brennwerk {

namespace {
// The rows the window is designed with, before the first reset.
constexpr int designedRowCount = 16;
} // namespace

// Limits only the count reported to a view; the word array has its full size from the start, so
// word() and setWord() already accept every index.
FlashTable::FlashTable()
    : m_rowCount(designedRowCount)
{
}

const FlashWord &FlashTable::word(int index) const
{
    return m_words.at(std::size_t(index)).bytes;
}

void FlashTable::setWord(int index, FlashWord bytes)
{
    // Leaves the confirmed mark as it is; only init() clears marks.
    m_words.at(std::size_t(index)).bytes = bytes;
    changed(index);
}

bool FlashTable::confirmed(int index) const
{
    return m_words.at(std::size_t(index)).confirmed;
}

void FlashTable::confirm(int index)
{
    m_words.at(std::size_t(index)).confirmed = true;
    changed(index);
}

void FlashTable::setStatus(TransferStep step, int index)
{
    m_status = TransferStatus{step, index};
    if (observers.statusChanged)
        observers.statusChanged();
}

void FlashTable::init()
{
    m_conversionComplete = false;
    m_words.fill({});
    // A changed row count is announced before the word notifications below, so a view has the rows
    // they refer to. A repeated init() skips this step.
    if (m_rowCount != wordCount) {
        m_rowCount = wordCount;
        if (observers.rowCountChanged)
            observers.rowCountChanged();
    }
    for (int index = 0; index < wordCount; ++index)
        changed(index);
}

bool FlashTable::leer(int index) const
{
    // Two zero bytes count as empty, whether confirmed or not.
    return word(index) == FlashWord{};
}

void FlashTable::changed(int index) const
{
    if (observers.wordChanged)
        observers.wordChanged(index);
}

} // namespace brennwerk
