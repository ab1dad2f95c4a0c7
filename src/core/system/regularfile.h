// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace brennwerk {

// Why a file could not be read, in the system's own words.
class FileReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of a regular file holding at most `limit` bytes; std::nullopt when it holds more.
// A named pipe, a device or a folder is refused with FileReadError before it is read,
// and nothing ever waits: a pipe without a writer or an endless device cannot stall the caller.
std::optional<std::string> readRegularFile(const std::string &path, std::size_t limit);

namespace detail {
// The platform files' common read: readSome fills up to the given number of
// bytes and returns how many, 0 at the end, or throws FileReadError.
std::optional<std::string> readUpTo(std::size_t sizeNow, std::size_t limit,
                                    const std::function<std::size_t(char *, std::size_t)> &readSome);
} // namespace detail

} // namespace brennwerk
