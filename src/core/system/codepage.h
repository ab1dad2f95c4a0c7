// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

namespace brennwerk {

// Files and the serial line carry single bytes in the Windows-1252 code page;
// everything inside the program is UTF-8.
std::string windows1252ToUtf8(unsigned char byte);
// One character in UTF-8.
std::string utf8Of(char32_t code);
std::string windows1252ToUtf8(std::string_view bytes);
// The other way; a character the code page lacks becomes '?'.
std::string toWindows1252(std::u32string_view text);
// The characters of text the code page lacks, each once, in their order.
std::u32string notInWindows1252(std::u32string_view text);

} // namespace brennwerk
