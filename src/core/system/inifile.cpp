// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/inifile.h"

#include "core/system/atomicfile.h"
#include "core/system/systempath.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace brennwerk {

namespace {

constexpr std::string_view blanks = " \t";
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// One pair of matching quotes around a value is not part of it.
std::string_view unquoted(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

// A line of the text without its line end: [begin, end) and the end of the line end.
struct IniFile::Line {
    std::size_t begin;
    std::size_t end;
    std::size_t next;
};

// Where a key stands or would go. keyLine is set when the key exists; sectionEnd is
// where a new key of an existing section goes (npos when the section is missing).
struct IniFile::Place {
    std::optional<Line> keyLine;
    std::size_t sectionEnd = std::string::npos;
};

IniFile::IniFile(std::string text)
    : m_text(std::move(text))
{
}

IniFile::Place IniFile::find(std::string_view section, std::string_view key) const
{
    Place place;
    bool inSection = false;
    bool sectionSeen = false;
    std::size_t begin = m_text.compare(0, byteOrderMark.size(), byteOrderMark) == 0 ? byteOrderMark.size() : 0;
    while (begin < m_text.size()) {
        std::size_t next = m_text.find('\n', begin);
        next = next == std::string::npos ? m_text.size() : next + 1;
        std::size_t end = next;
        if (end > begin && m_text[end - 1] == '\n')
            --end;
        if (end > begin && m_text[end - 1] == '\r')
            --end;
        const std::string_view line = trimmed(std::string_view(m_text).substr(begin, end - begin));
        if (!line.empty() && line.front() == '[') {
            // Only the first section of a name counts, as the profile functions read it.
            const auto close = line.find(']');
            const std::string_view name
                = trimmed(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
            inSection = !sectionSeen && sameName(name, section);
            if (inSection) {
                sectionSeen = true;
                place.sectionEnd = next;
            }
        } else if (inSection && !line.empty() && line.front() != ';') {
            const auto equals = line.find('=');
            if (equals != std::string_view::npos && sameName(trimmed(line.substr(0, equals)), key)) {
                place.keyLine = Line{begin, end, next};
                return place;
            }
            place.sectionEnd = next;
        }
        begin = next;
    }
    return place;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const
{
    const Place place = find(section, key);
    if (!place.keyLine)
        return std::nullopt;
    const std::string_view line
        = std::string_view(m_text).substr(place.keyLine->begin, place.keyLine->end - place.keyLine->begin);
    return std::string(unquoted(trimmed(line.substr(line.find('=') + 1))));
}

// The file's own line end, taken from its first line.
std::string IniFile::lineEnd() const
{
    const auto newline = m_text.find('\n');
    return newline != std::string::npos && newline > 0 && m_text[newline - 1] == '\r' ? "\r\n" : "\n";
}

void IniFile::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    const Place place = find(section, key);
    if (place.keyLine) {
        std::size_t valueBegin = m_text.find('=', place.keyLine->begin) + 1;
        while (valueBegin < place.keyLine->end && blanks.find(m_text[valueBegin]) != std::string_view::npos)
            ++valueBegin;
        m_text.replace(valueBegin, place.keyLine->end - valueBegin, value);
        return;
    }
    const std::string end = lineEnd();
    const std::string keyLine = std::string(key) + '=' + std::string(value) + end;
    if (place.sectionEnd != std::string::npos) {
        // A last line without a line end gets one, so the key starts a line of its own.
        if (place.sectionEnd == m_text.size() && !m_text.empty() && m_text.back() != '\n') {
            m_text += end + keyLine;
            return;
        }
        m_text.insert(place.sectionEnd, keyLine);
        return;
    }
    if (!m_text.empty() && m_text.back() != '\n')
        m_text += end;
    m_text += '[' + std::string(section) + ']' + end + keyLine;
}

std::optional<IniFile> readIniFile(const std::string &path)
{
    const std::filesystem::path file = systemPath(path);
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return error ? std::nullopt : std::optional<IniFile>(IniFile());
    // A folder or a pipe in the file's place is no settings file.
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad())
        return std::nullopt;
    return IniFile(std::move(text));
}

std::string writeIniFile(const std::string &path, const IniFile &file)
{
    std::error_code ignored;
    std::filesystem::create_directories(systemPath(path).parent_path(), ignored);
    try {
        AtomicFile written(path);
        written.write(file.text().data(), file.text().size());
        written.commit();
    } catch (const std::runtime_error &error) {
        return error.what();
    }
    return {};
}

} // namespace brennwerk
