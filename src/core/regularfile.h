#pragma once

#include <cstddef>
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

} // namespace brennwerk
