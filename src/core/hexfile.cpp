#include "hexfile.h"

#include "codepage.h"

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <memory>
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
        // Blank lines are kept as empty strings, so an index plus one is the line's number in the
        // file.
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

std::vector<std::string> readHexFile(const std::string &path)
{
    const auto failure = [&path] {
        return std::runtime_error("Datei " + path + " kann nicht geöffnet werden. " + std::strerror(errno));
    };
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        throw failure();
    std::string content;
    char buffer[65536];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        content.append(buffer, count);
    if (std::ferror(file.get()))
        throw failure();
    return splitLines(windows1252ToUtf8(content));
}

} // namespace brennwerk
