/*
 * Reads Intel HEX files into a flat memory image and writes such an image back. On reading, each
 * line is trimmed, decoded and checked as a record, then applied to the image; the base address,
 * the addressing mode and the end flag live in readIntelHex and pass from record to record by
 * reference. On writing, the image is cut into short data records, with address records in between
 * where the upper half changes.
 */
#include "intelheximage.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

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

// Carries only the reason. readIntelHex catches it and adds the path and line number, so the
// helpers need not know either.
class LineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    throw LineError(std::string("'") + c + "' is not a hexadecimal digit");
}

// Returns the record as bytes: length, two address bytes, type, data, checksum. The checks here
// let later code index the header and the announced data without testing sizes again.
std::vector<std::uint8_t> decodeRecord(const std::string &line)
{
    if (line.empty() || line.front() != ':')
        throw LineError("a record must start with ':'");
    // The colon plus two digits per byte makes a valid line odd in length; the loop below depends
    // on this to read pairs.
    if (line.size() % 2 != 1)
        throw LineError("odd number of hexadecimal digits");
    std::vector<std::uint8_t> record;
    for (std::size_t i = 1; i < line.size(); i += 2)
        record.push_back(static_cast<std::uint8_t>(hexDigit(line[i]) * 16 + hexDigit(line[i + 1])));
    if (record.size() < 5)
        throw LineError("record too short");
    // The 5 covers length, address, type and checksum.
    if (record.size() != record[0] + 5u)
        throw LineError("length field does not match the record");
    // The sum wraps at 256 and must come out as 0 with the checksum included: for ":00000001FF",
    // 0x01 + 0xFF = 0x100, which leaves 0.
    std::uint8_t sum = 0;
    for (const auto byte : record)
        sum = static_cast<std::uint8_t>(sum + byte);
    if (sum != 0)
        throw LineError("bad checksum");
    return record;
}

std::string trimmed(const std::string &line)
{
    const auto first = line.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = line.find_last_not_of(" \t\r\n");
    return line.substr(first, last - first + 1);
}

// Places the data of one record; addressing follows the record types' rules:
// segmented offsets wrap within their 64 KiB segment, linear ones do not.
void placeData(std::vector<std::uint8_t> &image, const std::vector<std::uint8_t> &record, std::uint32_t base,
               bool segmented)
{
    const std::uint32_t offset = record[1] * 256u + record[2];
    const std::size_t count = record[0];
    for (std::size_t i = 0; i < count; ++i) {
        // With base 0x10000 and offset 0xFFFF, the second byte lands at 0x10000 when segmented and
        // at 0x20000 when linear. The 64-bit sum keeps a linear address beyond 4 GiB from wrapping
        // back into the image.
        const std::uint64_t address =
            segmented ? base + ((offset + i) & 0xFFFFu) : std::uint64_t(base) + offset + i;
        if (address >= image.size())
            throw LineError("data at address " + std::to_string(address) + " lies outside the image of "
                            + std::to_string(image.size()) + " bytes");
        image[address] = record[4 + i];
    }
}

void applyRecord(std::vector<std::uint8_t> &image, const std::vector<std::uint8_t> &record, std::uint32_t &base,
                 bool &segmented, bool &ended)
{
    const std::uint8_t length = record[0];
    switch (record[3]) {
    case Data:
        placeData(image, record, base, segmented);
        break;
    case EndOfFile:
        ended = true;
        break;
    case ExtendedSegmentAddress:
    case ExtendedLinearAddress:
        if (length != 2)
            throw LineError("address record must hold 2 bytes");
        segmented = record[3] == ExtendedSegmentAddress;
        // A segment value counts in units of 16 bytes, a linear one gives the upper 16 bits:
        // 0x1000 segmented and 0x0001 linear both mean 0x10000.
        base = (record[4] * 256u + record[5]) << (segmented ? 4 : 16);
        break;
    // Start addresses say where a program begins and place no data, so they are accepted without
    // effect.
    case StartSegmentAddress:
    case StartLinearAddress:
        break;
    default:
        throw LineError("unknown record type " + std::to_string(record[3]));
    }
}

char hexOf(unsigned value)
{
    return "0123456789ABCDEF"[value & 0xF];
}

std::string encodeRecord(std::uint8_t type, std::uint16_t address, const std::uint8_t *data, std::size_t count)
{
    std::vector<std::uint8_t> record{static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(address >> 8),
                                     static_cast<std::uint8_t>(address & 0xFF), type};
    record.insert(record.end(), data, data + count);
    std::uint8_t sum = 0;
    for (const auto byte : record)
        sum = static_cast<std::uint8_t>(sum + byte);
    // The negated sum brings the whole record to 0 modulo 256, which is what decodeRecord checks.
    // The end record sums to 1 and so gets 0xFF.
    record.push_back(static_cast<std::uint8_t>(-sum));
    std::string line = ":";
    for (const auto byte : record) {
        line += hexOf(byte >> 4);
        line += hexOf(byte);
    }
    return line + "\n";
}

} // namespace

std::vector<std::uint8_t> readIntelHex(const std::string &path, std::size_t size, std::uint8_t fill)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error(path + ": cannot be opened");
    // Addresses that no record covers keep the fill value.
    std::vector<std::uint8_t> image(size, fill);
    std::uint32_t base = 0;
    bool segmented = false;
    bool ended = false;
    std::string line;
    // Nothing after the end record is read. Blank lines are skipped but still counted, so reported
    // numbers match the file.
    for (int number = 1; !ended && std::getline(file, line); ++number) {
        line = trimmed(line);
        if (line.empty())
            continue;
        try {
            applyRecord(image, decodeRecord(line), base, segmented, ended);
        } catch (const LineError &error) {
            throw std::runtime_error(path + ":" + std::to_string(number) + ": " + error.what());
        }
    }
    return image;
}

void writeIntelHex(const std::string &path, const std::vector<std::uint8_t> &bytes, bool skipErased)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        throw std::runtime_error(path + ": cannot be written");
    // Starts at 0 because readers assume that base, so data in the first 64 KiB needs no address
    // record.
    std::uint32_t upper = 0;
    for (std::size_t start = 0; start < bytes.size(); start += bytesPerRecord) {
        const std::size_t count = std::min(bytesPerRecord, bytes.size() - start);
        const auto *data = bytes.data() + start;
        // Only a block that is 0xFF throughout is left out; a single other byte keeps the whole
        // block. Skipping before the address record avoids writing one for a range without data.
        if (skipErased && std::all_of(data, data + count, [](std::uint8_t b) { return b == 0xFF; }))
            continue;
        const auto recordUpper = static_cast<std::uint32_t>(start >> 16);
        if (recordUpper != upper) {
            upper = recordUpper;
            const std::uint8_t value[2] = {static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)};
            file << encodeRecord(ExtendedLinearAddress, 0, value, 2);
        }
        // Starts are multiples of 16, so a record does not cross a 64 KiB boundary and its 16-bit
        // address cannot wrap.
        file << encodeRecord(Data, static_cast<std::uint16_t>(start & 0xFFFF), data, count);
    }
    file << encodeRecord(EndOfFile, 0, nullptr, 0);
    // Closing flushes the buffer, so a write that fails only at that point is still caught by the
    // check below.
    file.close();
    if (!file)
        throw std::runtime_error(path + ": writing failed");
}
