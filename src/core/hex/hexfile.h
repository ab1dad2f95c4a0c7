// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace brennwerk {

// Lines end at CR, LF or CR LF; a break at the very end adds no empty line.
std::vector<std::string> splitLines(std::string_view text);

// The most a HEX file may hold, as much as the text view takes; any image
// for a 2 KB chip is far smaller.
constexpr std::size_t hexFileCapacity = std::size_t(1) << 20;

// Reads a whole file, in the Windows-1252 code page, as UTF-8 lines; a UTF-8
// byte-order mark at its start is skipped, and text saved as UTF-16 is read
// as such (see utf16ToUtf8). Raises
// std::runtime_error with "Datei <path> kann nicht geöffnet werden. <reason>"
// for a file that cannot be read or is no regular file (a pipe, a device, a
// folder), and "Text überschreitet Memo-Kapazität" for a file larger than
// hexFileCapacity, which is not read beyond the limit.
std::vector<std::string> readHexFile(const std::string &path);

} // namespace brennwerk
