#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brennwerk {

// Lines end at CR, LF or CR LF; a break at the very end adds no empty line.
std::vector<std::string> splitLines(std::string_view text);

// Reads a whole file, in the Windows-1252 code page, as UTF-8 lines; raises std::runtime_error with
// "Datei <path> kann nicht geöffnet werden. <system text>" when it cannot be read.
std::vector<std::string> readHexFile(const std::string &path);

} // namespace brennwerk
