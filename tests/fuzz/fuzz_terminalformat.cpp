// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Received bytes through the terminal's display forms and line keeping. The
// first byte picks the form at the run's start and the one selected meanwhile.
#include "core/system/codepage.h"
#include "core/values/intconv.h"
#include "core/values/terminalformat.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using brennwerk::DisplayForm;

// The one character of a UTF-8 piece; aborts when the piece is not exactly one.
char32_t onlyCharacter(const std::string &piece)
{
    const auto byte = [&piece](std::size_t i) { return static_cast<unsigned char>(piece[i]); };
    std::size_t length = 0;
    char32_t character = 0;
    if (!piece.empty() && byte(0) < 0x80)
        length = 1, character = byte(0);
    else if (!piece.empty() && (byte(0) & 0xE0) == 0xC0)
        length = 2, character = byte(0) & 0x1F;
    else if (!piece.empty() && (byte(0) & 0xF0) == 0xE0)
        length = 3, character = byte(0) & 0x0F;
    if (length == 0 || piece.size() != length)
        std::abort();
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            std::abort();
        character = character << 6 | (byte(i) & 0x3F);
    }
    return character;
}

void checkPiece(const std::string &piece, bool textRun, DisplayForm selected, int byte)
{
    if (textRun) {
        const std::string shown = brennwerk::toWindows1252(std::u32string(1, onlyCharacter(piece)));
        // Control bytes show as a space; the code page's five gaps come back as '?'.
        if (byte < 32 ? shown != " " : (shown != std::string(1, char(byte)) && shown != "?"))
            std::abort();
    } else if (selected == DisplayForm::Decimal) {
        if (piece.size() != 4 || piece[3] != ' ' || brennwerk::strToInt(piece.substr(0, 3)) != byte)
            std::abort();
    } else {
        if (piece.size() != 4 || piece.substr(2) != "  " || brennwerk::strToInt("$" + piece.substr(0, 2)) != byte)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto atStart = static_cast<DisplayForm>(data[0] % 3);
    const auto selected = static_cast<DisplayForm>(data[0] / 3 % 3);
    brennwerk::ReceiveLine line(atStart);
    if (line.textRun() != (atStart == DisplayForm::Text))
        std::abort();
    const int lineLength
        = line.textRun() ? brennwerk::ReceiveLine::textLineLength : brennwerk::ReceiveLine::numberLineLength;
    int onLine = 0;
    for (std::size_t i = 1; i < size; ++i) {
        checkPiece(brennwerk::displayPiece(line.take(selected), data[i]), line.textRun(), selected, data[i]);
        ++onLine;
        if (line.full() != (onLine == lineLength))
            std::abort();
        if (line.full()) {
            line.endLine();
            onLine = 0;
        }
    }
    return 0;
}
