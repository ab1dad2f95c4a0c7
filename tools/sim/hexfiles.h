#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads an Intel HEX file into an image of `size` bytes; bytes no record
// covers keep `fill`. Records beyond `size` are counted in `ignored`.
std::vector<std::uint8_t> readHexImage(const std::string &path, std::size_t size, std::size_t &ignored,
                                       std::uint8_t fill = 0xFF);
// Writes every byte of the image as data records of 16 bytes and the end record.
void writeHexImage(const std::string &path, const std::vector<std::uint8_t> &bytes);
