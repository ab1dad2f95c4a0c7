// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/line/linejob.h"

#include <utility>

LineJob::LineJob(std::shared_ptr<brennwerk::LineWake> lineWake)
    : m_lineWake(std::move(lineWake))
{
}

void LineJob::kill()
{
    m_stop.wake();
    m_lineWake->wake();
}
