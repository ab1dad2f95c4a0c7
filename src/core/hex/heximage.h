// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brennwerk {

// Whole memory images in Intel HEX, for the simulated boards and the tests:
// any address the image holds, and no text around a record, unlike the
// upload's conversion into the flash table.

// Reads a file (record types 00, 01, 02 and 04; start-address records 03 and
// 05 are accepted and ignored) into an image of `size` bytes pre-filled with
// `fill`, up to its end-of-file record. Throws std::runtime_error naming the
// file and line on a malformed line, a bad checksum or data outside the image.
std::vector<std::uint8_t> readHexImage(const std::string &path, std::size_t size, std::uint8_t fill = 0xFF);

// One record line, without line end: ':', count, address, type, the bytes
// and the checksum, in upper-case hexadecimal.
std::string hexRecord(std::uint8_t type, std::uint16_t address, const std::vector<std::uint8_t> &data);

// Writes `bytes` from address 0 as 16-byte data records (with extended linear
// address records past 64 KiB) and an end-of-file record. With `skipErased`,
// records whose bytes are all 0xFF are left out. Throws std::runtime_error
// when the file cannot be written.
void writeHexImage(const std::string &path, const std::vector<std::uint8_t> &bytes, bool skipErased = false);

} // namespace brennwerk
