#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads an Intel HEX file (record types 00, 01, 02 and 04; start-address
// records 03 and 05 are accepted and ignored) into an image of `size` bytes
// pre-filled with `fill`. Throws std::runtime_error naming the file and line
// on a malformed line, a bad checksum or data outside the image.
std::vector<std::uint8_t> readIntelHex(const std::string &path, std::size_t size, std::uint8_t fill = 0xFF);

// Writes `bytes` from address 0 as 16-byte data records (with extended linear
// address records past 64 KiB) and an end-of-file record. With `skipErased`,
// records whose bytes are all 0xFF are left out. Throws std::runtime_error
// when the file cannot be written.
void writeIntelHex(const std::string &path, const std::vector<std::uint8_t> &bytes, bool skipErased = false);
