// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How long a full upload takes against the simulated bootloader at 9600 Bd,
// next to the least the exchange itself allows. Prints figures; asserts nothing.
// Then, where brennwerk-sim was built, the same upload to our bootloader on
// the simulated chip at the fixed and at the fast pace, side by side.
// Usage: bench_upload [--floor HEXFILE]: with --floor it only writes the full
// program to HEXFILE and prints the floor, for the window's benchmark.

#include "core/bootloader/bootloaderprotocol.h"
#include "core/hex/heximage.h"
#include "support/boardprocess.h"
#include "support/fullprogram.h"
#include "support/simprocess.h"
#include "support/uploadfloor.h"
#include "upload/upload.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <string_view>

namespace {

using namespace uploadfloor;

constexpr double wordMs = 3 * byteGapMs;

// The same exchange against the simulator: what the program writes reaches
// it at once (a pseudo-terminal does not pace it), what it answers is paced
// at byteMs, and it programs each page before the byte after the page.
// Every echo is in before the 2 ms gap after the high byte has run out; the
// byte after the page comes programming + byteMs after the last high byte.
double simulatorFloorMs()
{
    const double greeting = byteGapMs + byteMs + pageGapMs;
    const double page
        = 3 * byteGapMs + (wordsPerPage - 1) * wordMs + 2 * byteGapMs + boardProgrammingMs + byteMs + pageGapMs;
    const double end = pageGapMs + byteMs;
    return greeting + pages * page + end;
}

struct SimRun {
    bool ok = false;
    QString failure;
    double ms = 0;
    double overruns = -1;
    double framingErrors = -1;
    std::vector<std::uint8_t> flash;
};

// One upload of the converted table to a freshly started chip.
SimRun uploadToChip(const brennwerk::FlashTable &table, brennwerk::TransferPace pace, const QString &dumpFile)
{
    SimRun run;
    SimProcess sim;
    if (!sim.start({"--t1", "held"})) {
        run.failure = sim.errorString();
        return run;
    }
    brennwerk::PortTable ports;
    const int port = ports.addDevice(sim.devicePath().toStdString());
    brennwerk::TransferEvents unseen;
    const auto start = std::chrono::steady_clock::now();
    const auto outcome = brennwerk::uploadTable(table, ports, port, unseen, pace);
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.ok = outcome.exitCode == brennwerk::exitVerified && outcome.transfer.pagesSent == pages;
    run.failure = QString::fromStdString(outcome.message);
    run.overruns = sim.value("stats", "overruns");
    run.framingErrors = sim.value("stats", "framing-errors");
    sim.command("dump " + dumpFile);
    run.flash = brennwerk::readHexImage(dumpFile.toStdString(), brennwerk::bootloader::flashBytes);
    return run;
}

// Both paces against our bootloader on the simulated chip, in one run.
int compareOnChip(const QString &hexFile, const QTemporaryDir &folder)
{
    brennwerk::FlashTable table;
    if (const auto failure = brennwerk::convertHexFile(hexFile.toStdString(), table)) {
        std::fprintf(stderr, "%s\n", failure->c_str());
        return 1;
    }
    const SimRun fixed = uploadToChip(table, brennwerk::TransferPace::Fixed, folder.filePath("fixed.hex"));
    const SimRun fast = uploadToChip(table, brennwerk::TransferPace::Fast, folder.filePath("fast.hex"));
    std::printf("full upload to brennwerk-sim (our bootloader on the simulated chip), %d pages\n", pages);
    for (const auto &[name, run] : {std::pair{"fixed pace", &fixed}, std::pair{"fast pace ", &fast}}) {
        if (!run->ok) {
            std::printf("  %s  failed: %s\n", name, qPrintable(run->failure));
            continue;
        }
        std::printf("  %s                             %8.1f ms (%5.1f ms a page), overruns %.0f, framing errors %.0f\n",
                    name, run->ms, run->ms / pages, run->overruns, run->framingErrors);
    }
    std::printf("  the line's own limit at the fast pace      %8.1f ms (%5.1f ms a page)\n", fastLineFloorMs(),
                fastLineFloorMs() / pages);
    if (!fixed.ok || !fast.ok)
        return 1;
    std::printf("  fast / fixed                               %8.3f\n", fast.ms / fixed.ms);
    std::printf("  fast / the line's own limit                %8.3f\n", fast.ms / fastLineFloorMs());
    std::printf("  flash after both                           %s\n",
                fixed.flash == fast.flash && !fast.flash.empty() ? "byte for byte the same" : "DIFFERENT");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const Floor floor = protocolFloor();
    if (argc == 3 && std::string_view(argv[1]) == "--floor") {
        brennwerk::writeHexImage(argv[2], fullProgram());
        std::printf("floor %.1f ms: fixed waits %.1f ms, wire not hidden %.1f ms\n", floor.totalMs(),
                    floor.fixedWaitsMs, floor.wireMs);
        std::printf("simulator floor %.1f ms: %.0f ms per page programmed\n", simulatorFloorMs(), boardProgrammingMs);
        return 0;
    }
    QTemporaryDir folder;
    const QString hexFile = folder.filePath("full.hex");
    brennwerk::writeHexImage(hexFile.toStdString(), fullProgram());

    BoardProcess board;
    if (!board.start({"--role=bootloader", "--baud=9600"})) {
        std::fprintf(stderr, "%s\n", qPrintable(board.errorString()));
        return 1;
    }
    brennwerk::TransferEvents unseen;
    const auto start = std::chrono::steady_clock::now();
    brennwerk::PortTable ports;
    const int port = ports.addDevice(board.devicePath().toStdString());
    const auto outcome = brennwerk::upload(hexFile.toStdString(), ports, port, unseen);
    const double measuredMs
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    board.stop();
    if (outcome.exitCode != brennwerk::exitVerified || outcome.transfer.pagesSent != pages) {
        std::fprintf(stderr, "upload failed: %s (%d pages)\n", outcome.message.c_str(), outcome.transfer.pagesSent);
        return 1;
    }

    const double simulatorMs = simulatorFloorMs();
    std::printf("full upload, %d pages at 9600 Bd 8N1 (one byte %.4f ms)\n", pages, byteMs);
    std::printf("  measured                               %8.1f ms\n", measuredMs);
    std::printf("  floor of the exchange: fixed waits     %8.1f ms\n", floor.fixedWaitsMs);
    std::printf("                         wire not hidden %8.1f ms\n", floor.wireMs);
    std::printf("                         total           %8.1f ms\n", floor.totalMs());
    std::printf("  measured / floor                       %8.3f\n", measuredMs / floor.totalMs());
    std::printf("  floor against this simulator           %8.1f ms (input not paced, %.0f ms per page programmed)\n",
                simulatorMs, boardProgrammingMs);
    std::printf("  measured / simulator floor             %8.3f\n", measuredMs / simulatorMs);
    if (!SimProcess::built())
        return 0;
    std::printf("\n");
    return compareOnChip(hexFile, folder);
}
