#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace brennwerk {

// The file an export writes, buffered. Every failure raises std::runtime_error
// with a German text naming the file.
class ExportFile {
public:
    // Creates the file or empties an existing one.
    explicit ExportFile(const std::string &path);

    void write(const void *data, std::size_t size);
    // Flushes and closes; without it the destructor closes quietly, keeping what was written.
    void close();

private:
    [[noreturn]] void fail() const;

    std::string m_path;
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> m_file;
};

} // namespace brennwerk
