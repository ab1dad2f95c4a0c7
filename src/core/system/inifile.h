// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brennwerk {

// The text of an INI file as the Windows profile functions read it: section
// and key names match without regard to case, the first match counts, and
// blanks around names and values do not belong to them. A change rewrites
// only the one line it concerns, so comments, other sections, their order
// and the file's line ends stay byte for byte.
class IniFile {
public:
    explicit IniFile(std::string text = {});

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Replaces the value of an existing key, else adds the key at the end of
    // its section, else adds the section at the end of the file.
    void setValue(std::string_view section, std::string_view key, std::string_view value);

    const std::string &text() const { return m_text; }

private:
    struct Line;
    struct Place;
    Place find(std::string_view section, std::string_view key) const;
    std::string lineEnd() const;

    std::string m_text;
};

// A missing file reads as empty text; nullopt when it exists but cannot be read.
std::optional<IniFile> readIniFile(const std::string &path);
// Writes the whole text beside the file and then puts it in the file's place,
// making the folder when it is missing; empty when that worked, else why not,
// naming the file. A failure leaves the file as it was.
std::string writeIniFile(const std::string &path, const IniFile &file);

} // namespace brennwerk
