// Prints how long laying out and writing a million received values takes, as
// Excel in as many columns as its rows allow and as CSV in one column.
#include "exporttable.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Times layout and writing apart for three runs over the same million short values, so the figures
// differ only by format and column count. Each run starts with an empty table and overwrites the
// one scratch file, whose size is read before the next run replaces it.
int main()
{
    using Clock = std::chrono::steady_clock;
    constexpr int count = 1000000;
    std::vector<std::string> list;
    list.reserve(count);
    // The values repeat 0 to 255, so each text has one to three characters.
    for (int i = 0; i < count; ++i)
        list.push_back(std::to_string(i % 256));
    const std::string path = (std::filesystem::temp_directory_path() / "brennwerk_bench_export").string();

    struct Run {
        const char *name;
        brennwerk::ExportFormat format;
        int columns;
    };
    // At 256 columns a million values need 3907 rows, the last one a quarter full: 3906 * 256 =
    // 999936, leaving 64. The second CSV run has the Excel run's column count, so the two formats
    // can be compared at one shape.
    for (const Run run : {Run{"Excel", brennwerk::ExportFormat::Excel, 256}, Run{"CSV", brennwerk::ExportFormat::Csv, 1},
                          Run{"CSV", brennwerk::ExportFormat::Csv, 256}}) {
        brennwerk::ExportTable table;
        const auto start = Clock::now();
        brennwerk::mache_Tabelle(list, run.columns, table, {});
        const auto laidOut = Clock::now();
        brennwerk::schreibe_Tabelle(table, path, run.format);
        const auto written = Clock::now();
        const auto ms = [](auto duration) { return std::chrono::duration<double, std::milli>(duration).count(); };
        std::printf("%d values, %s, %d columns: layout %.0f ms, write %.0f ms, %ju bytes\n", count, run.name,
                    run.columns, ms(laidOut - start), ms(written - laidOut),
                    std::uintmax_t(std::filesystem::file_size(path)));
    }
    std::filesystem::remove(path);
}
