// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/values/terminalformat.h"

#include "core/system/codepage.h"

#include <cstdio>

namespace brennwerk {

// Formats one byte for the chosen display form and counts the bytes of a line, so that the caller
// knows when to break it. ReceiveLine settles on text or number run at construction; take() raises
// the count, full() compares it with that run's length and endLine() sets it back to zero.
std::string displayPiece(DisplayForm form, int byte)
{
    // Folds a sign-extended char back into 0 to 255: -1 becomes 255 and shows as "FF  ".
    const int value = byte & 0xFF;
    if (form == DisplayForm::Text)
        return value < 32 ? std::string(" ") : windows1252ToUtf8(static_cast<unsigned char>(value));
    char text[8];
    if (form == DisplayForm::Decimal)
        std::snprintf(text, sizeof text, "%03d ", value);
    else
        std::snprintf(text, sizeof text, "%02X  ", value);
    return text;
}

ReceiveLine::ReceiveLine(DisplayForm formAtStart)
    : m_textRun(formAtStart == DisplayForm::Text)
{
}

bool ReceiveLine::textRun() const
{
    return m_textRun;
}

DisplayForm ReceiveLine::take(DisplayForm selectedForm)
{
    ++m_count;
    if (m_textRun)
        return DisplayForm::Text;
    return selectedForm == DisplayForm::Decimal ? DisplayForm::Decimal : DisplayForm::Hex;
}

bool ReceiveLine::full() const
{
    return m_count >= (m_textRun ? textLineLength : numberLineLength);
}

void ReceiveLine::endLine()
{
    m_count = 0;
}

} // namespace brennwerk
