// Prints how long laying out and writing a million received values takes
// (at least 16 columns: a column holds at most 65536 of them).
#include "exporttable.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main()
{
    using Clock = std::chrono::steady_clock;
    constexpr int count = 1000000;
    std::vector<std::string> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.push_back(std::to_string(i % 256));
    const std::string path = (std::filesystem::temp_directory_path() / "brennwerk_bench_export.xls").string();

    for (const int columns : {16, 100, 65536}) {
        brennwerk::ExportTable table;
        const auto start = Clock::now();
        brennwerk::mache_Tabelle(list, columns, table, {});
        const auto laidOut = Clock::now();
        brennwerk::schreibe_Tabelle(table, path);
        const auto written = Clock::now();
        const auto ms = [](auto duration) { return std::chrono::duration<double, std::milli>(duration).count(); };
        std::printf("%d values, %d columns: layout %.0f ms, write %.0f ms, %ju bytes\n", count, columns,
                    ms(laidOut - start), ms(written - laidOut), std::uintmax_t(std::filesystem::file_size(path)));
    }
    std::filesystem::remove(path);
}
