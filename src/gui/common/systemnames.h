// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <string>

// File names between the system's form and the window's QString, so that a
// name that is no UTF-8 (Latin-1 on Linux) still reaches its file; see
// core/system/filenametext.h. Qt's own decoding would lose its bytes.
namespace systemnames {

QString fromSystem(const std::string &name);
std::string toSystem(const QString &name);
// For titles and boxes: readable, each stray byte as its Windows-1252 character.
QString shown(const QString &name);

} // namespace systemnames
