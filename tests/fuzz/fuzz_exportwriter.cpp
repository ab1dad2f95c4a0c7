// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Received bytes through the export: laid out in a column count taken from
// the first two bytes, written as Excel and as CSV, and read back.
#include "core/export/exporttable.h"
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using brennwerk::ExportFormat;

// A file in a folder of its own: the export puts a new file in place by
// renaming it, which a file in memory has no folder for.
class ScratchFile {
public:
    ScratchFile()
    {
        const char *temporary = std::getenv("TMPDIR");
        std::string folder = std::string(temporary && *temporary ? temporary : "/tmp") + "/brennwerk-fuzz-XXXXXX";
        if (!::mkdtemp(folder.data()))
            std::abort();
        m_folder = folder;
        m_path = m_folder + "/export";
    }
    ~ScratchFile()
    {
        clear();
        ::rmdir(m_folder.c_str());
    }
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;

    const std::string &path() const { return m_path; }
    void clear() const { ::unlink(m_path.c_str()); }
    // Empty where no file was written.
    std::string read() const
    {
        std::ifstream file(m_path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

private:
    std::string m_folder;
    std::string m_path;
};

// Row and column count from 0. The defaulted comparison lets whole lists be compared with != at
// the end.
struct Cell {
    unsigned row;
    unsigned column;
    int value;
    bool operator==(const Cell &) const = default;
};

// Low byte first: 7E 02 gives 0x027E. The casts keep bytes from 0x80 up from turning negative. The
// caller makes sure that at + 1 is inside.
unsigned get16(const std::string &bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// Returns the cells in file order and aborts at any departure from the expected layout, which the
// fuzzer reports as a crash.
std::vector<Cell> readExcel(const std::string &bytes)
{
    // The lengths are given because the literals hold null bytes, at which the string would
    // otherwise end.
    const std::string bof("\x09\x08\x08\x00\x00\x00\x10\x00\x00\x00\x00\x00", 12);
    const std::string eof("\x0A\x00\x00\x00", 4);
    // The size test comes first and keeps the subtractions from wrapping. Three cells make 12 + 3
    // * 14 + 4 = 58 bytes.
    if (bytes.size() < 16 || (bytes.size() - 16) % 14 != 0 || bytes.compare(0, 12, bof) != 0
        || bytes.compare(bytes.size() - 4, 4, eof) != 0)
        std::abort();
    std::vector<Cell> cells;
    for (std::size_t at = 12; at + 4 < bytes.size(); at += 14) {
        if (get16(bytes, at) != 0x027E || get16(bytes, at + 2) != 10 || get16(bytes, at + 8) != 0)
            std::abort();
        // The low two bits of an RK number are flags, and 2 means a whole number not divided by
        // 100. The value sits above them: 200 is stored as 802, and 802 >> 2 is 200.
        const std::uint32_t rk = get16(bytes, at + 10) | std::uint32_t(get16(bytes, at + 12)) << 16;
        if ((rk & 3) != 2)
            std::abort();
        cells.push_back({get16(bytes, at + 4), get16(bytes, at + 6), static_cast<int>(rk) >> 2});
    }
    return cells;
}

// "5;6\r\n7\r\n" gives 5 at (0,0), 6 at (0,1) and 7 at (1,0). Empty cells move the column on but
// are not listed.
std::vector<Cell> readCsv(const std::string &text)
{
    std::vector<Cell> cells;
    unsigned row = 0;
    std::size_t lineStart = 0;
    for (std::size_t end; (end = text.find("\r\n", lineStart)) != std::string::npos; lineStart = end + 2, ++row) {
        unsigned column = 0;
        std::size_t cellStart = lineStart;
        while (cellStart <= end) {
            // min ends the cell at the line end when no semicolon follows or the next one belongs
            // to a later line.
            const std::size_t cellEnd = std::min(text.find(';', cellStart), end);
            if (cellEnd > cellStart)
                cells.push_back({row, column, std::stoi(text.substr(cellStart, cellEnd - cellStart))});
            ++column;
            cellStart = cellEnd + 1;
        }
    }
    // Each line, the last included, has to end in \r\n; leftover text aborts.
    if (lineStart != text.size())
        std::abort();
    return cells;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    // Up to 300 columns, past the limit of 256.
    const int columns = 1 + (data[0] | data[1] << 8) % 300;
    std::vector<std::string> liste;
    for (std::size_t i = 2; i < size; ++i)
        liste.push_back(std::to_string(data[i]));
    brennwerk::ExportTable table;
    brennwerk::mache_Tabelle(liste, columns, table);

    // Row by row, as laid out; an empty list keeps the "0" of the reset.
    std::vector<Cell> expected;
    for (std::size_t i = 0; i < liste.size(); ++i)
        expected.push_back({unsigned(i / columns), unsigned(i % columns), data[i + 2]});
    if (expected.empty())
        expected.push_back({0, 0, 0});
    std::vector<Cell> columnByColumn = expected;
    std::stable_sort(columnByColumn.begin(), columnByColumn.end(),
                     [](const Cell &a, const Cell &b) { return a.column < b.column; });

    static ScratchFile file;
    const brennwerk::ExportChoice choice = brennwerk::exportChoice(liste.size(), columns);
    for (const ExportFormat format : {ExportFormat::Excel, ExportFormat::Csv}) {
        const bool offered = std::find(choice.formats.begin(), choice.formats.end(), format) != choice.formats.end();
        file.clear();
        try {
            brennwerk::schreibe_Tabelle(table, file.path(), format);
        } catch (const brennwerk::ExportLimitError &) {
            // Refused before anything is written, exactly when the window refuses it.
            if (offered || !file.read().empty())
                std::abort();
            continue;
        }
        if (!offered)
            std::abort();
        const std::string written = file.read();
        if (format == ExportFormat::Excel ? readExcel(written) != columnByColumn : readCsv(written) != expected)
            std::abort();
    }
    return 0;
}
