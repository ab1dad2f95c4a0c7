// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/common/systemnames.h"

#include "core/system/filenametext.h"

namespace systemnames {

QString fromSystem(const std::string &name)
{
    // UTF-16 is the form both sides share, and toSystem() is the way back.
    return QString::fromStdU16String(brennwerk::fileNameText(name));
}

std::string toSystem(const QString &name)
{
    return brennwerk::fileNameBytes(name.toStdU16String());
}

QString shown(const QString &name)
{
    // For display only; a file is reached with the unchanged name through toSystem().
    return QString::fromStdU16String(brennwerk::shownFileName(name.toStdU16String()));
}

} // namespace systemnames
