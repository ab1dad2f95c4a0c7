// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <stdexcept>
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

// The errors every export writer raises: the file could not be created, or
// writing it failed; reason is the system's own text.
std::runtime_error creationError(const std::string &path, const std::string &reason);
std::runtime_error writeError(const std::string &path, const std::string &reason);

} // namespace brennwerk
