// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/export/workbookcheck.h"

#include "core/system/atomicfile.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include <zip.h>

namespace brennwerk {

namespace {

// What a part must keep of its beginning to name its root element, and of
// its end to hold that element's end tag.
constexpr std::size_t keptHead = 1024;
constexpr std::size_t keptTail = 256;

std::runtime_error incomplete(const std::string &path, const std::string &what)
{
    return writeError(path, "Die geschriebene Arbeitsmappe ist unvollständig: " + what + ".");
}

bool endsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool isXml(const std::string &name)
{
    return endsWith(name, ".xml") || endsWith(name, ".rels");
}

// The name of the first element, behind the declaration and comments.
std::string rootName(const std::string &head)
{
    std::size_t at = 0;
    while ((at = head.find('<', at)) != std::string::npos && at + 1 < head.size()
           && (head[at + 1] == '?' || head[at + 1] == '!'))
        ++at;
    if (at == std::string::npos)
        return {};
    const std::size_t end = head.find_first_of(" \t\r\n/>", at + 1);
    return end == std::string::npos ? std::string() : head.substr(at + 1, end - at - 1);
}

bool endsWithRootEndTag(const std::string &head, std::string tail)
{
    const std::string name = rootName(head);
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r' || tail.back() == ' ' || tail.back() == '\t'))
        tail.pop_back();
    return !name.empty() && endsWith(tail, "</" + name + ">");
}

// Reads the part to its end; false when the library finds its data or
// checksum wrong, or an XML part cut short.
bool readsWhole(zip_t *archive, zip_uint64_t index, const std::string &name)
{
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> part(zip_fopen_index(archive, index, 0), &zip_fclose);
    if (!part)
        return false;
    std::array<char, 1 << 16> buffer;
    std::string head;
    std::string tail;
    zip_int64_t got = 0;
    while ((got = zip_fread(part.get(), buffer.data(), buffer.size())) > 0) {
        const std::size_t size = static_cast<std::size_t>(got);
        if (head.size() < keptHead)
            head.append(buffer.data(), std::min(size, keptHead - head.size()));
        tail.append(buffer.data(), size);
        if (tail.size() > keptTail)
            tail.erase(0, tail.size() - keptTail);
    }
    return got == 0 && (!isXml(name) || endsWithRootEndTag(head, tail));
}

} // namespace

void verifyWorkbook(const std::string &path, const std::string &named)
{
    const std::string &shown = named.empty() ? path : named;
    int error = 0;
    const std::unique_ptr<zip_t, void (*)(zip_t *)> archive(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error),
                                                            &zip_discard);
    if (!archive)
        throw incomplete(shown, "ihr Inhaltsverzeichnis ist nicht lesbar");
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        const char *name = zip_get_name(archive.get(), index, ZIP_FL_ENC_RAW);
        if (!name)
            throw incomplete(shown, "ihr Inhaltsverzeichnis ist nicht lesbar");
        if (!readsWhole(archive.get(), index, name))
            throw incomplete(shown, "der Teil " + std::string(name) + " ist beschädigt");
    }
}

} // namespace brennwerk
