// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace brennwerk {

// Between the program's UTF-8 and the UTF-16 of the system's W calls.
std::wstring wideText(const std::string &utf8);
std::string utf8Text(const std::wstring &wide);

// Text in the ANSI code page, as the system's A calls and older programs give it, in UTF-8.
std::string utf8FromAnsi(const std::string &ansi);

// Text in the ANSI code page; what that page cannot spell becomes "?", and
// spelled, when given, tells whether nothing did.
std::string ansiText(const std::wstring &wide, bool *spelled = nullptr);

} // namespace brennwerk
