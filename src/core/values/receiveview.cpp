// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/values/receiveview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace brennwerk {

// Turns received bytes, one at a time, into display steps: whether a time stamp comes first, which
// form the byte shows in and whether the line ends after it. take() leaves the count and the form
// to ReceiveLine and keeps the flags that tell whether a CR or LF still belongs to a line end
// already made.
ReceiveView::ReceiveView(DisplayForm formAtStart)
    : m_line(formAtStart)
{
}

ViewStep ReceiveView::take(std::uint8_t byte, DisplayForm selectedForm, ViewOptions options)
{
    ViewStep step;
    const bool lineEndByte = byte == '\r' || byte == '\n';
    if (options.breakLines && m_line.textRun() && lineEndByte) {
        // After 71 characters, a CR LF adds no second line end: the CR is swallowed through the
        // length flag but remembered, so the LF is swallowed too.
        const bool belongsToEndBefore = m_afterLengthBreak || (byte == '\n' && m_afterCarriageReturn);
        m_afterCarriageReturn = byte == '\r';
        m_afterLengthBreak = false;
        if (belongsToEndBefore)
            return step;
        // An empty line gets its stamp here, as no byte began it.
        step.stamp = options.timeStamps && !m_lineBegun;
        step.lineEnd = true;
        m_line.endLine();
        m_lineBegun = false;
        return step;
    }
    m_afterCarriageReturn = false;
    m_afterLengthBreak = false;
    step.stamp = options.timeStamps && !m_lineBegun;
    m_lineBegun = true;
    step.piece = m_line.take(selectedForm);
    if (m_line.full()) {
        step.lineEnd = true;
        m_line.endLine();
        m_lineBegun = false;
        m_afterLengthBreak = true;
    }
    return step;
}

std::string timeStamp(double seconds)
{
    // Rounding before the split lets 1.9996 s carry over to "2,000".
    const long long milliseconds = std::llround(std::max(seconds, 0.0) * 1000);
    char text[40];
    std::snprintf(text, sizeof text, "[%5lld,%03lld] ", milliseconds / 1000, milliseconds % 1000);
    return text;
}

} // namespace brennwerk
