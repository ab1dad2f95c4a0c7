/*
 * Turns Intel HEX files into flat memory images and back. Reading leaves the parsing to simavr and
 * copies its chunks over a pre-filled image; writing formats the records and checksums itself.
 * Both report failure by throwing std::runtime_error with the path.
 */
#include "hexfiles.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <sim_hex.h>

std::vector<std::uint8_t> readHexImage(const std::string &path, std::size_t size, std::size_t &ignored,
                                       std::uint8_t fill)
{
    ihex_chunk_p chunks = nullptr;
    const int count = read_ihex_chunks(path.c_str(), &chunks);
    if (count < 0)
        throw std::runtime_error("cannot read Intel HEX file " + path);
    // Frees simavr's chunks on return, also when allocating the image throws.
    const std::unique_ptr<ihex_chunk_t, void (*)(ihex_chunk_p)> owner(chunks, free_ihex_chunks);

    std::vector<std::uint8_t> image(size, fill);
    ignored = 0;
    for (int index = 0; index < count; ++index) {
        const ihex_chunk_t &chunk = chunks[index];
        for (std::uint32_t offset = 0; offset < chunk.size; ++offset) {
            const std::size_t address = std::size_t{chunk.baseaddr} + offset;
            // With a size of 2048, a 16-byte chunk at 2040 stores 8 bytes and adds 8 to ignored.
            if (address < size)
                image[address] = chunk.data[offset];
            else
                ++ignored;
        }
    }
    return image;
}

void writeHexImage(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    constexpr std::size_t recordBytes = 16;
    char text[16];
    for (std::size_t address = 0; address < bytes.size(); address += recordBytes) {
        const std::size_t length = std::min(recordBytes, bytes.size() - address);
        // The checksum covers length, both address bytes, type and data; type 00 adds nothing.
        unsigned sum = static_cast<unsigned>(length + (address >> 8) + (address & 0xFF));
        std::snprintf(text, sizeof text, ":%02X%04X00", static_cast<unsigned>(length), static_cast<unsigned>(address));
        out << text;
        for (std::size_t index = 0; index < length; ++index) {
            sum += bytes[address + index];
            std::snprintf(text, sizeof text, "%02X", bytes[address + index]);
            out << text;
        }
        // Two's complement of the low byte: a sum of 0x1021 gives DF. The outer mask turns 0x100
        // into 00 when the low byte is 0.
        std::snprintf(text, sizeof text, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
        out << text << "\n";
    }
    out << ":00000001FF\n";
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}
