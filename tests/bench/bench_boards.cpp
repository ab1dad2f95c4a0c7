// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// brennwerk-upload with the full program to 1, 4, 8 and 16 boards at once,
// next to one board alone. Prints figures; asserts nothing.
// Usage: bench_boards [--sim] [COUNT...]: --sim runs our bootloader in
// brennwerk-sim instead of brennwerk-board (each chip needs a share of a
// core of its own); the counts default to 1 4 8 16.

#include "core/hex/heximage.h"
#include "support/boardprocess.h"
#include "support/fullprogram.h"
#include "support/simprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

namespace {

struct Run {
    bool ok = false;
    QString failure;
    double wallS = 0;
    double firstBoardS = 0; // when the first board's line came
    double lastBoardS = 0;
    double cpuS = 0; // user and system time of brennwerk-upload
};

double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval &time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Starts the boards, runs one upload to all of them and times each board's line.
Run uploadTo(int count, bool sim, const QString &hexFile)
{
    Run run;
    std::vector<std::unique_ptr<BoardProcess>> boards;
    std::vector<std::unique_ptr<SimProcess>> chips;
    QStringList arguments{hexFile};
    for (int i = 0; i < count; ++i) {
        bool started = false;
        if (sim) {
            chips.push_back(std::make_unique<SimProcess>());
            started = chips.back()->start({"--t1", "held"});
            run.failure = chips.back()->errorString();
            arguments << chips.back()->devicePath();
        } else {
            boards.push_back(std::make_unique<BoardProcess>());
            started = boards.back()->start({"--role=bootloader", "--baud=9600"});
            run.failure = boards.back()->errorString();
            arguments << boards.back()->devicePath();
        }
        if (!started)
            return run;
    }

    // The boards are running, not yet reaped: only the upload's time is added.
    const double cpuBefore = childCpuSeconds();
    QElapsedTimer clock;
    QProcess upload;
    clock.start();
    upload.start(QStringLiteral(BRENNWERK_BINARY_DIR "/tools/upload/brennwerk-upload"), arguments);
    int boardLines = 0;
    QString failedBoards;
    while (upload.state() != QProcess::NotRunning || upload.canReadLine()) {
        if (!upload.canReadLine() && !upload.waitForReadyRead(100))
            continue;
        while (upload.canReadLine()) {
            const QString line = QString::fromUtf8(upload.readLine());
            if (!line.contains('\t'))
                continue;
            if (!line.contains(QStringLiteral("\tbestätigt\t")))
                failedBoards += line;
            const double at = double(clock.nsecsElapsed()) / 1e9;
            run.firstBoardS = boardLines++ == 0 ? at : run.firstBoardS;
            run.lastBoardS = at;
        }
    }
    upload.waitForFinished();
    run.wallS = double(clock.nsecsElapsed()) / 1e9;
    run.cpuS = childCpuSeconds() - cpuBefore;
    if (count == 1)
        run.firstBoardS = run.lastBoardS = run.wallS;
    run.ok = upload.exitStatus() == QProcess::NormalExit && upload.exitCode() == 0;
    run.failure = QString::fromUtf8(upload.readAllStandardError()).trimmed() + failedBoards.trimmed();
    return run;
}

// Under load a board's echo can miss its 20 ms window; such a run is tried
// again, up to three times, and the tries are printed.
constexpr int tries = 3;

Run uploadTrying(int count, bool sim, const QString &hexFile, int &tried)
{
    Run run;
    for (tried = 1; tried <= tries; ++tried) {
        run = uploadTo(count, sim, hexFile);
        if (run.ok)
            break;
    }
    tried = std::min(tried, tries);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    bool sim = false;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--sim")
            sim = true;
        else
            counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty())
        counts = {1, 4, 8, 16};
    if (sim && !SimProcess::built()) {
        std::fprintf(stderr, "brennwerk-sim was not built\n");
        return 1;
    }
    QTemporaryDir folder;
    const QString hexFile = folder.filePath("full.hex");
    brennwerk::writeHexImage(hexFile.toStdString(), fullProgram());

    int tried = 0;
    const Run alone = uploadTrying(1, sim, hexFile, tried);
    if (!alone.ok) {
        std::fprintf(stderr, "one board alone failed: %s\n", qPrintable(alone.failure));
        return 1;
    }
    std::printf("full upload (60 pages) to %s, brennwerk-upload with all boards on its command line\n",
                sim ? "brennwerk-sim (our bootloader)" : "brennwerk-board");
    std::printf("boards  wall s  / alone  first board s  last board s  CPU s  CPU s per board  cores  tries\n");
    const auto print = [](int count, const Run &run, const Run &reference, int runTries) {
        std::printf("%6d  %6.2f  %7.3f  %13.2f  %12.2f  %5.2f  %15.3f  %5.2f  %5d\n", count, run.wallS,
                    run.wallS / reference.wallS, run.firstBoardS, run.lastBoardS, run.cpuS, run.cpuS / count,
                    run.cpuS / run.wallS, runTries);
    };
    print(1, alone, alone, tried);
    for (const int count : counts) {
        if (count == 1)
            continue;
        const Run run = uploadTrying(count, sim, hexFile, tried);
        if (!run.ok) {
            std::printf("%6d  failed %d times, the last: %s\n", count, tried, qPrintable(run.failure));
            continue;
        }
        print(count, run, alone, tried);
    }
    return 0;
}
