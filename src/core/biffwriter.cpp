/*
 * Builds each record in a zeroed array, low byte first, and passes it to one checked write. The
 * caller keeps the order writeBof, cells, writeEof, close; nothing here enforces it.
 */
#include "biffwriter.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace brennwerk {

namespace {

constexpr std::uint16_t recordBof = 0x0809;
constexpr std::uint16_t recordRk = 0x027E;
constexpr std::uint16_t recordEof = 0x000A;
constexpr std::uint16_t substreamWorksheet = 0x0010;
constexpr std::size_t bufferSize = 1 << 16;

void put16(unsigned char *at, std::uint16_t value)
{
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void put32(unsigned char *at, std::uint32_t value)
{
    put16(at, static_cast<std::uint16_t>(value));
    put16(at + 2, static_cast<std::uint16_t>(value >> 16));
}

} // namespace

BiffWriter::BiffWriter(const std::string &path)
    : m_path(path)
    , m_file(std::fopen(path.c_str(), "wb"), &std::fclose)
{
    if (!m_file)
        throw std::runtime_error("Datei " + path + " kann nicht angelegt werden. " + std::strerror(errno));
    // The buffer has to be set before any other operation on the stream.
    std::setvbuf(m_file.get(), nullptr, _IOFBF, bufferSize);
}

void BiffWriter::writeBof()
{
    std::array<unsigned char, 12> record{};
    put16(&record[0], recordBof);
    put16(&record[2], 8);
    put16(&record[6], substreamWorksheet);
    write(record.data(), record.size());
}

void BiffWriter::schreibe_Zelle(std::uint16_t column, std::uint16_t row, std::int32_t value)
{
    std::array<unsigned char, 14> record{};
    put16(&record[0], recordRk);
    // The length leaves out the 4-byte header: 14 - 4 = 10.
    put16(&record[2], 10);
    put16(&record[4], row);
    put16(&record[6], column);
    // Bytes 8 and 9, the cell format index, stay zero.
    put32(&record[10], static_cast<std::uint32_t>(value));
    write(record.data(), record.size());
}

void BiffWriter::writeEof()
{
    std::array<unsigned char, 4> record{};
    put16(&record[0], recordEof);
    write(record.data(), record.size());
}

void BiffWriter::close()
{
    // Releasing first means the stream is closed exactly once, even when fail() throws; a later
    // write finds m_file null and fails.
    std::FILE *file = m_file.release();
    const bool flushed = std::fflush(file) == 0;
    const int flushError = errno;
    const bool closed = std::fclose(file) == 0;
    // fclose may have overwritten errno, and fail() reports the first cause.
    if (!flushed)
        errno = flushError;
    if (!flushed || !closed)
        fail();
}

void BiffWriter::write(const unsigned char *data, std::size_t size)
{
    if (!m_file || std::fwrite(data, 1, size, m_file.get()) != size)
        fail();
}

void BiffWriter::fail() const
{
    throw std::runtime_error("Datei " + m_path + " kann nicht geschrieben werden. " + std::strerror(errno));
}

std::int32_t rkInteger(int value)
{
    // Bit 1 marks an integer, so 5 becomes 22 and -1 becomes -2. Unsigned arithmetic makes
    // overflow wrap; values beyond 30 signed bits lose their top bits.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) * 4u + 2u);
}

} // namespace brennwerk
