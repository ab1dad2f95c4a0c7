// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/export/biffwriter.h"

#include <array>

namespace brennwerk {

namespace {

// Lays out each record in a zeroed byte array and writes it whole: a 16-bit record type, a 16-bit
// body length, then the body. Callers write the start record first, then the cells, then the end
// record, and finally close the file.
constexpr std::uint16_t recordBof = 0x0809;
constexpr std::uint16_t recordRk = 0x027E;
constexpr std::uint16_t recordEof = 0x000A;
constexpr std::uint16_t substreamWorksheet = 0x0010;

void put16(unsigned char *at, std::uint16_t value)
{
    // Low byte first, whatever the machine's own byte order: 0x0809 goes out as 09 08.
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
    : m_file(path)
{
}

void BiffWriter::writeBof()
{
    std::array<unsigned char, 12> record{};
    put16(&record[0], recordBof);
    // The length counts the body only: 12 bytes less the 4 of type and length.
    put16(&record[2], 8);
    put16(&record[6], substreamWorksheet);
    m_file.write(record.data(), record.size());
}

void BiffWriter::schreibe_Zelle(std::uint16_t column, std::uint16_t row, std::int32_t value)
{
    // Bytes 8 and 9, the cell's format index, stay zero.
    std::array<unsigned char, 14> record{};
    put16(&record[0], recordRk);
    put16(&record[2], 10);
    put16(&record[4], row);
    put16(&record[6], column);
    put32(&record[10], static_cast<std::uint32_t>(value));
    m_file.write(record.data(), record.size());
}

void BiffWriter::writeEof()
{
    // The length stays zero, as this record has no body.
    std::array<unsigned char, 4> record{};
    put16(&record[0], recordEof);
    m_file.write(record.data(), record.size());
}

void BiffWriter::close()
{
    m_file.commit();
}

std::int32_t rkInteger(int value)
{
    // The arithmetic is unsigned so that large values wrap instead of overflowing a signed int.
    // The added 2 sets the bit that marks an integer: 5 becomes 22, -1 becomes -2.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) * 4u + 2u);
}

} // namespace brennwerk
