// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

namespace brennwerk {

// A file's name as the system holds it (any bytes on Linux, UTF-8 from
// Windows' UTF-16) as UTF-16 for the window, and back. A byte that is no
// part of valid UTF-8, as in a name written in Latin-1, becomes the lone
// surrogate U+DC00 + byte, which no text holds, and turns back into that
// byte: the name still reaches its file.
std::u16string fileNameText(std::string_view name);
std::string fileNameBytes(std::u16string_view text);

// The name for showing: each such byte as its character in Windows-1252,
// the code page in which the program reads single bytes.
std::u16string shownFileName(std::u16string_view text);

} // namespace brennwerk
