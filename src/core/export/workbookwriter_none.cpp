// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/export/workbookwriter.h"

namespace brennwerk {

TableWriter workbookWriter()
{
    return nullptr;
}

ValuesWriter valuesWorkbookWriter()
{
    return nullptr;
}

} // namespace brennwerk
