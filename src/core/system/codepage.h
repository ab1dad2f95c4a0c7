// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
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

// Text saved as UTF-16, as Windows editors save "Unicode" (little-endian)
// and others big-endian, with or without the byte-order mark, in UTF-8
// without the mark; nothing when the bytes are no such text. Without a mark
// it is told by the zero bytes every second byte that ASCII characters have
// there, at the same side throughout the file's start.
std::optional<std::string> utf16ToUtf8(std::string_view bytes);

} // namespace brennwerk
