// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/hex/hexfile.h"

#include "core/system/codepage.h"
#include "core/system/regularfile.h"

#include <optional>
#include <stdexcept>

namespace brennwerk {

std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

std::vector<std::string> readHexFile(const std::string &path)
{
    std::optional<std::string> content;
    try {
        content = readRegularFile(path, hexFileCapacity);
    } catch (const FileReadError &error) {
        throw std::runtime_error("Datei " + path + " kann nicht geöffnet werden. " + error.what());
    }
    if (!content)
        throw std::runtime_error("Text überschreitet Memo-Kapazität");
    // Notepad's "Unicode": the same records, two bytes a character.
    if (const std::optional<std::string> text = utf16ToUtf8(*content))
        return splitLines(*text);
    // Editors on Windows save text with a UTF-8 byte-order mark in front; it
    // is no part of the first record.
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    std::string_view text = *content;
    if (text.starts_with(byteOrderMark))
        text.remove_prefix(byteOrderMark.size());
    return splitLines(windows1252ToUtf8(text));
}

} // namespace brennwerk
