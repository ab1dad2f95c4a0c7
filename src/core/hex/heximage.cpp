// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/hex/heximage.h"

#include "core/hex/hexfile.h"
#include "core/hex/hexrecord.h"
#include "core/system/systempath.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace brennwerk {

namespace {

enum RecordType : std::uint8_t {
    Data = 0x00,
    EndOfFile = 0x01,
    ExtendedSegmentAddress = 0x02,
    StartSegmentAddress = 0x03,
    ExtendedLinearAddress = 0x04,
    StartLinearAddress = 0x05,
};

constexpr std::size_t bytesPerRecord = 16;

// A fault within one line, thrown without its position; readHexImage adds path and line number.
class LineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A line of nothing but blanks comes back empty, which readHexImage skips.
std::string trimmed(const std::string &line)
{
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = line.find_last_not_of(" \t");
    return line.substr(first, last - first + 1);
}

// The record's data bytes; unlike the upload's conversion, no text may follow
// the checksum.
std::vector<std::uint8_t> checkedData(const TDatensatz &satz)
{
    // Two digits per data byte plus two for the checksum: a count of 16 needs exactly 34
    // characters.
    if (satz.daten.size() != 2 * std::size_t(satz.anzahl) + 2)
        throw LineError("length field does not match the record");
    auto data = checkedRecordBytes(satz);
    if (!data)
        throw LineError("bad checksum");
    return *data;
}

// Addressing follows the record types' rules: segmented offsets wrap within
// their 64 KiB segment, linear ones do not.
void placeData(std::vector<std::uint8_t> &image, const TDatensatz &satz, const std::vector<std::uint8_t> &data,
               std::uint32_t base, bool segmented)
{
    for (std::size_t i = 0; i < data.size(); ++i) {
        // With base 0x10000 and record address 0xFFFF, the second byte lands at 0x10000 if
        // segmented and at 0x20000 if linear. The 64-bit sum keeps a linear address past
        // 0xFFFFFFFF from wrapping to a low one that would pass the check below.
        const std::uint64_t address
            = segmented ? base + ((satz.adresse + i) & 0xFFFFu) : std::uint64_t(base) + satz.adresse + i;
        if (address >= image.size())
            throw LineError("data at address " + std::to_string(address) + " lies outside the image of "
                            + std::to_string(image.size()) + " bytes");
        image[address] = data[i];
    }
}

char hexOf(unsigned value)
{
    return "0123456789ABCDEF"[value & 0xF];
}

} // namespace

// The count field is one byte, so data may hold at most 255 bytes.
std::string hexRecord(std::uint8_t type, std::uint16_t address, const std::vector<std::uint8_t> &data)
{
    std::vector<std::uint8_t> record{static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(address >> 8),
                                     static_cast<std::uint8_t>(address & 0xFF), type};
    record.insert(record.end(), data.begin(), data.end());
    std::uint8_t sum = 0;
    for (const auto byte : record)
        sum = static_cast<std::uint8_t>(sum + byte);
    // The checksum is the two's complement of the sum, so all bytes together add up to 0 modulo
    // 256. The end record sums to 1 and gets FF: ":00000001FF".
    record.push_back(static_cast<std::uint8_t>(-sum));
    std::string line = ":";
    for (const auto byte : record) {
        line += hexOf(byte >> 4);
        line += hexOf(byte);
    }
    return line;
}

// Lays the records over an image prefilled with fill, in file order, so a later record overwrites
// an earlier one at the same address. A faulty line throws, and the caller gets no partly filled
// image. A file without an end record is accepted.
std::vector<std::uint8_t> readHexImage(const std::string &path, std::size_t size, std::uint8_t fill)
{
    std::vector<std::uint8_t> image(size, fill);
    std::uint32_t base = 0;
    bool segmented = false;
    TDatensatz satz;
    const std::vector<std::string> lines = readHexFile(path);
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        const std::string line = trimmed(lines[number - 1]);
        if (line.empty())
            continue;
        try {
            if (line.front() != ':')
                throw LineError("a record must start with ':'");
            // A colon plus whole digit pairs makes an odd length, such as 11 for the end record.
            if (line.size() % 2 != 1)
                throw LineError("odd number of hexadecimal digits");
            konvertiere(line, satz);
            const auto data = checkedData(satz);
            switch (satz.typ) {
            case Data:
                placeData(image, satz, data, base, segmented);
                break;
            case EndOfFile:
                // Lines after the end record are not checked at all.
                return image;
            case ExtendedSegmentAddress:
            case ExtendedLinearAddress:
                if (data.size() != 2)
                    throw LineError("address record must hold 2 bytes");
                segmented = satz.typ == ExtendedSegmentAddress;
                // Both kinds replace the base rather than add to it: 0x1000 as a segment and
                // 0x0001 as a linear address both give 0x10000.
                base = (data[0] * 256u + data[1]) << (segmented ? 4 : 16);
                break;
            case StartSegmentAddress:
            // Start addresses pass the length and checksum tests but put nothing into the image.
            case StartLinearAddress:
                break;
            default:
                throw LineError("unknown record type " + std::to_string(satz.typ));
            }
        } catch (const std::exception &error) {
            // Also catches what konvertiere throws. The number counts blank lines too, so it
            // matches the file.
            throw std::runtime_error(path + ":" + std::to_string(number) + ": " + error.what());
        }
    }
    return image;
}

void writeHexImage(const std::string &path, const std::vector<std::uint8_t> &bytes, bool skipErased)
{
    std::ofstream file(systemPath(path), std::ios::binary | std::ios::trunc);
    if (!file)
        throw std::runtime_error(path + ": cannot be written");
    // Readers start at base 0, so data in the first 64 KiB needs no address record.
    std::uint32_t upper = 0;
    for (std::size_t start = 0; start < bytes.size(); start += bytesPerRecord) {
        const std::size_t count = std::min(bytesPerRecord, bytes.size() - start);
        const auto *data = bytes.data() + start;
        // Only a chunk that is entirely 0xFF is left out; reading the file back restores it only
        // with a fill of 0xFF.
        if (skipErased && std::all_of(data, data + count, [](std::uint8_t b) { return b == 0xFF; }))
            continue;
        // Chunks start at multiples of 16, so none crosses a 64 KiB boundary. At 0x10000 the upper
        // half becomes 1 and ":020000040001F9" precedes the data.
        const auto recordUpper = static_cast<std::uint32_t>(start >> 16);
        if (recordUpper != upper) {
            upper = recordUpper;
            file << hexRecord(ExtendedLinearAddress, 0,
                              {static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)})
                 << '\n';
        }
        file << hexRecord(Data, static_cast<std::uint16_t>(start & 0xFFFF),
                          std::vector<std::uint8_t>(data, data + count))
             << '\n';
    }
    file << hexRecord(EndOfFile, 0, {}) << '\n';
    // Closing flushes buffered output, so a late write error still shows in the check below.
    file.close();
    if (!file)
        throw std::runtime_error(path + ": writing failed");
}

} // namespace brennwerk
