#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace brennwerk {

// A bare stream of BIFF records (start, RK number cells, end), the least a
// spreadsheet program reads as a worksheet. Writes are buffered; every
// failure raises std::runtime_error with a German text naming the file.
class BiffWriter {
public:
    // Creates the file or empties an existing one.
    explicit BiffWriter(const std::string &path);

    void writeBof();
    // value is already RK-encoded.
    void schreibe_Zelle(std::uint16_t column, std::uint16_t row, std::int32_t value);
    void writeEof();
    // Flushes and closes; without it the destructor closes quietly, keeping what was written.
    void close();

private:
    void write(const unsigned char *data, std::size_t size);
    [[noreturn]] void fail() const;

    std::string m_path;
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> m_file;
};

// The RK encoding of an integer: value * 4 + 2, wrapped to 32 bits.
std::int32_t rkInteger(int value);

} // namespace brennwerk
