// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/values/arrivals.h"

namespace brennwerk {

// Thins arrival times to one entry per resolution step while bytes are marked, then gives them
// back through a cursor that only moves forward.
void Arrivals::mark(std::size_t offset, double seconds)
{
    if (!m_arrivals.empty() && seconds - m_arrivals.back().seconds < resolution)
        return;
    // The first entry starts at 0 whatever its offset, so the cursor has a time for the earliest
    // bytes too.
    m_arrivals.push_back({std::uint32_t(m_arrivals.empty() ? 0 : offset), float(seconds)});
}

double ArrivalCursor::at(std::size_t offset)
{
    // Passes every arrival that starts at or before the byte; the last one passed holds its time.
    while (m_next < m_arrivals.size() && m_arrivals[m_next].first <= offset)
        m_seconds = m_arrivals[m_next++].seconds;
    return m_seconds;
}

} // namespace brennwerk
