// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Prints how long laying out and writing a million received values takes, and
// the memory it needs, in each type the export writes: as Excel in as many
// columns as its rows allow, as a workbook and as CSV in one column and in
// the same columns as Excel. Each run has a process of its own, so none
// inherits the memory another freed.
#include "core/export/exporttable.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A field of /proc/self/status in kB: VmRSS now, VmHWM the most since the last reset.
long statusKb(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

// The most resident memory from here on is measured from what is resident now.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double mib(long kb)
{
    return kb / 1024.0;
}

struct Run {
    const char *name;
    brennwerk::ExportFormat format;
    int columns;
};

void measure(const Run &run, const std::vector<std::string> &list, const std::string &path)
{
    using Clock = std::chrono::steady_clock;
    const auto ms = [](auto duration) { return std::chrono::duration<double, std::milli>(duration).count(); };
    brennwerk::ExportTable table;
    const long before = statusKb("VmRSS");
    resetPeak();
    const auto start = Clock::now();
    brennwerk::mache_Tabelle(list, run.columns, table);
    const auto laidOut = Clock::now();
    const long layoutPeak = statusKb("VmHWM");
    const long laidOutRss = statusKb("VmRSS");
    resetPeak();
    const auto writing = Clock::now();
    brennwerk::schreibe_Tabelle(table, path, run.format);
    const auto written = Clock::now();
    const long writePeak = statusKb("VmHWM");
    std::printf("%-20s %7d %9.0f %9.0f %11ju %12.1f %12.1f\n", run.name, run.columns, ms(laidOut - start),
                ms(written - writing), std::uintmax_t(std::filesystem::file_size(path)), mib(layoutPeak - before),
                mib(writePeak - laidOutRss));
}

} // namespace

int main()
{
    constexpr int count = 1000000;
    std::vector<std::string> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.push_back(std::to_string(i % 256));
    const std::string path = (std::filesystem::temp_directory_path() / "brennwerk_bench_export").string();

    std::vector<Run> runs{{"Excel (.xls)", brennwerk::ExportFormat::Excel, 256}};
    for (const int columns : {1, 256}) {
        for (const brennwerk::ExportFormat format : brennwerk::writtenFormats()) {
            if (format == brennwerk::ExportFormat::Xlsx)
                runs.push_back({"Arbeitsmappe (.xlsx)", format, columns});
            else if (format == brennwerk::ExportFormat::Csv)
                runs.push_back({"CSV", format, columns});
        }
    }

    std::printf("%d values; memory in MiB: the laid-out table, and what writing it needs besides\n", count);
    std::printf("%-20s %7s %9s %9s %11s %12s %12s\n", "type", "columns", "layout ms", "write ms", "bytes", "table MiB",
                "writer MiB");
    std::fflush(stdout);
    for (const Run &run : runs) {
        const pid_t child = ::fork();
        if (child == 0) {
            measure(run, list, path);
            std::fflush(stdout);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    std::filesystem::remove(path);
}
