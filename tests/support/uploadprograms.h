// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/hex/flashtable.h"
#include "core/hex/hexconversion.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <string>
#include <vector>

// Two programs for the line's tests, as HEX records.
// Page 0 only: the upload sends pages 0 and 58, in a quarter of a second.
inline const QStringList smallProgram{":0200000012C02C", ":00000001FF"};
// Page 0 and page 58: every page of the flash goes, an upload of seconds.
inline const QStringList fullProgram{":0200000012C02C", ":02075A0011117B", ":00000001FF"};

// The flash table of a program that converts.
inline brennwerk::FlashTable converted(const QStringList &program)
{
    brennwerk::FlashTable table;
    std::vector<std::string> lines;
    for (const QString &line : program)
        lines.push_back(line.toStdString());
    if (!brennwerk::convertHex(lines, table).complete())
        qFatal("the program does not convert");
    return table;
}
