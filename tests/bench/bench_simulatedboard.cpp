// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The simulated board as the window runs it, in this process: what its chip
// costs in real time at 1 MHz (the bootloader waiting, then blink.hex
// running), how far it lags behind the wall clock, and a full upload to it
// through the line at 9600 Bd against the exchange's floor. Prints figures;
// asserts nothing.
// Usage: bench_simulatedboard [SECONDS]: how long each cost is measured (20).

#include "core/hex/heximage.h"
#include "serial/comline.h"
#include "serial/lineupload.h"
#include "serial/porttable.h"
#include "sim/simulatedboard.h"
#include "sim/simulateddevice.h"
#include "support/fullprogram.h"
#include "support/simprocess.h"
#include "support/uploadfloor.h"
#include "upload/upload.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Adds user and system time of the whole process, all threads together, so the board's thread is
// counted although another thread asks. Seconds and microseconds are joined into one number: 2 s
// and 500000 µs give 2.5.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The share of a core the board's thread takes while this one sleeps.
void measureCost(const char *what, SimulatedBoard &board, double seconds)
{
    // The counters run on from earlier work, so each is read before and after the wait and only
    // the difference counts.
    const double cpuBefore = processCpuSeconds();
    const auto before = board.timing();
    const auto start = std::chrono::steady_clock::now();
    // A sleeping thread uses next to no CPU, which leaves the process's time to the board.
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    // The wait is measured rather than taken from the argument, because sleep_for may return later
    // than asked.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = processCpuSeconds() - cpuBefore;
    const auto after = board.timing();
    // 0.5 s of CPU over 20 s of wall time prints as 2.50 %. Chip time and time given up are
    // differences over this wait; the largest lag is printed as the board reports it at the end.
    std::printf("  %-28s %5.2f %% of a core  chip %.3f s in %.3f s  largest lag %.1f ms  given up %.1f ms\n", what,
                100 * cpu / wall, after.chipSeconds - before.chipSeconds, wall, after.largestLag * 1000,
                (after.givenUp - before.givenUp) * 1000);
}

// Off and on again, so that the chip starts from its reset: the
// bootloader with T1 held, else the program.
void switchOnAgain(SimulatedBoard &board, bool buttonHeld)
{
    // The button is set before the power returns, so its state already holds when the chip starts
    // and chooses between bootloader and program.
    board.setButtonHeld(buttonHeld);
    board.setPowered(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    board.setPowered(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// The time is filled in for a failed upload too, so check ok before using it.
struct Upload {
    bool ok = false;
    std::string reason;
    double ms = 0;
};

// Opens a line of its own for each upload. The clock stops before the line is closed, so closing
// is not part of the figure.
Upload upload(brennwerk::PortTable &ports, int port, const brennwerk::FlashTable &table, brennwerk::TransferPace pace)
{
    brennwerk::ComLine line(ports);
    brennwerk::TransferEvents unseen;
    const auto start = std::chrono::steady_clock::now();
    const brennwerk::LineUpload result = brennwerk::uploadOnPort(line, port, table, pace, unseen);
    Upload run;
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.ok = result.success();
    run.reason = result.reason();
    line.schliessen();
    return run;
}

// A value returned by convertHexFile is the failure's message, an empty result means success. The
// message goes to stderr here, so callers only need to stop.
bool convert(const QString &hexFile, brennwerk::FlashTable &table)
{
    if (const auto failure = brennwerk::convertHexFile(hexFile.toStdString(), table)) {
        std::fprintf(stderr, "%s\n", failure->c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20;
    QTemporaryDir folder;
    const QString fullFile = folder.filePath("full.hex");
    brennwerk::writeHexImage(fullFile.toStdString(), fullProgram());
    brennwerk::FlashTable full;
    brennwerk::FlashTable blink;
    if (!convert(fullFile, full) || !convert(SimProcess::firmware("blink.hex"), blink))
        return 1;

    // Held from the start, so the first measurement finds the bootloader waiting without a
    // restart.
    SimulatedBoard::Setup setup;
    setup.buttonHeld = true;
    SimulatedBoard board(setup);
    brennwerk::PortTable ports;
    // The opener keeps a reference to the board, so the board must outlive the port table;
    // declared earlier, it is destroyed later.
    const int port
        = ports.addDevice("Simulierte Platine", "SIM", [&board] { return SimulatedDevice::open(board.line()); });
    std::printf("the simulated board in this process, ATtiny2313 at 1 MHz, %.0f s each\n", seconds);
    measureCost("bootloader waiting", board, seconds);

    const uploadfloor::Floor floor = uploadfloor::protocolFloor();
    // Page programming time is kept apart from the exchange's floor, so that the fixed pace can be
    // compared with and without it.
    const double programmingMs = uploadfloor::pages * uploadfloor::boardProgrammingMs;
    std::printf("full upload through the line, %d pages at 9600 Bd 8N1\n", uploadfloor::pages);
    for (const auto pace : {brennwerk::TransferPace::Fixed, brennwerk::TransferPace::Fast}) {
        // Each pace starts from a fresh reset into the bootloader, not from the state the previous
        // upload left.
        switchOnAgain(board, true);
        const Upload run = upload(ports, port, full, pace);
        if (!run.ok) {
            std::printf("  failed: %s\n", run.reason.c_str());
            return 1;
        }
        // Each pace has its own yardstick. A ratio of 1.050 means the upload took 5 % longer than
        // that bound.
        if (pace == brennwerk::TransferPace::Fixed) {
            std::printf("  fixed pace measured                      %8.1f ms\n", run.ms);
            std::printf("  the exchange's floor                     %8.1f ms  measured / floor %.3f\n", floor.totalMs(),
                        run.ms / floor.totalMs());
            std::printf("  with the chip's page writes (%d x %.0f ms) %8.1f ms  measured / floor %.3f\n",
                        uploadfloor::pages, uploadfloor::boardProgrammingMs, floor.totalMs() + programmingMs,
                        run.ms / (floor.totalMs() + programmingMs));
        } else {
            std::printf("  fast pace measured                       %8.1f ms\n", run.ms);
            std::printf("  the line's own limit at the fast pace    %8.1f ms  measured / limit %.3f\n",
                        uploadfloor::fastLineFloorMs(), run.ms / uploadfloor::fastLineFloorMs());
        }
    }

    // blink.hex must be in the chip before its cost can be measured: it is uploaded with the
    // button held, then the chip restarts with it released.
    switchOnAgain(board, true);
    if (!upload(ports, port, blink, brennwerk::TransferPace::Fixed).ok)
        return 1;
    switchOnAgain(board, false);
    measureCost("blink.hex running", board, seconds);
    return 0;
}
