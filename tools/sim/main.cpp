// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// brennwerk-sim: an ATtiny2313 running our bootloader (and optionally a
// program) in simavr, its UART behind a pseudo-terminal, in real time.

#include "bootloaderimage.h"
#include "common/pseudoterminal.h"
#include "core/hex/heximage.h"
#include "sim/chippace.h"
#include "sim/controlchannel.h"
#include "sim/simulatedchip.h"
#include "sim/terminalside.h"
#include "sim/uartbridge.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <poll.h>
#include <string>
#include <unistd.h>

#include <sim_avr.h>

namespace {

// Connects a simulated chip to a pseudo-terminal and drives both from one poll loop. main() parses
// the options, loads the flash, builds the terminal and the bridge and announces the path; run()
// then advances the chip, moves terminal input and handles commands in turn. Commands therefore
// act on the chip between two slices of simulated time. The loop ends on a signal or a quit
// command, and exceptions from setup or running end in main() with status 1.
constexpr int defaultFactoryCalibration = 66;

// Written by the signal handler and read by the loop, which is what volatile sig_atomic_t permits.
volatile std::sig_atomic_t stopSignal = 0;

// Sets the flag and nothing else, because little more is allowed in a signal handler. run() looks
// at it before each round, so cleanup happens in normal code.
void requestStop(int)
{
    stopSignal = 1;
}

const char usage[] = "Usage: brennwerk-sim [options]\n"
                     "Runs an ATtiny2313 with the Brennwerk bootloader in simavr. Its UART is\n"
                     "behind a pseudo-terminal whose path is the first line on standard output.\n"
                     "\n"
                     "  --program FILE.hex     load a program below the bootloader (bytes 0 to 0x75F)\n"
                     "  --bootloader FILE.hex  use another bootloader than the built-in one\n"
                     "  --t1 held|released     the button T1 (PD2) at start; default released\n"
                     "  --osccal N             the factory calibration the chip loads at reset\n"
                     "                         (0 to 127, default 66; 64 is nearest to 8 MHz)\n"
                     "  --link PATH            also make PATH a symbolic link to the terminal\n"
                     "  --path-file FILE       also write the terminal's path into FILE\n"
                     "  --show-portb           print each change of a port B pin on standard\n"
                     "                         error, as 'PB0 an' or 'PB0 aus' with the chip's time\n"
                     "  --help                 this text\n"
                     "\n"
                     "Commands on standard input, one answer line each:\n"
                     "  t1 held|released, reset, dump FILE.hex, portb, eeprom [ADDRESS],\n"
                     "  stats, pages, quit\n";

// An empty string means that the option was not given; the later steps test for that.
struct Options {
    std::string program;
    std::string bootloader;
    bool buttonHeld = false;
    int factoryCalibration = defaultFactoryCalibration;
    std::string link;
    std::string pathFile;
    bool showPortB = false;
};

// Returns nothing after printing the reason for a rejected option, which main() turns into status
// 2. --help leaves the program right here with status 0. When an option is repeated, the last
// value wins.
std::optional<Options> parseOptions(int argc, char **argv)
{
    Options options;
    for (int index = 1; index < argc; ++index) {
        const std::string option = argv[index];
        if (option == "--help") {
            std::cout << usage;
            std::exit(0);
        }
        // Options without a value must be handled before the next check, which would reject them
        // at the end of the command line.
        if (option == "--show-portb") {
            options.showPortB = true;
            continue;
        }
        if (index + 1 >= argc) {
            std::cerr << "brennwerk-sim: " << option << " needs a value, or is unknown\n" << usage;
            return std::nullopt;
        }
        const std::string value = argv[++index];
        if (option == "--program") {
            options.program = value;
        } else if (option == "--bootloader") {
            options.bootloader = value;
        } else if (option == "--t1" && (value == "held" || value == "released")) {
            options.buttonHeld = value == "held";
        } else if (option == "--osccal") {
            try {
                options.factoryCalibration = std::stoi(value);
            } catch (const std::exception &) {
                // -1 is outside the allowed range, so text that is no number, or one too large for
                // an int, gets the same message as a value such as 128.
                options.factoryCalibration = -1;
            }
            if (options.factoryCalibration < 0 || options.factoryCalibration > 127) {
                std::cerr << "brennwerk-sim: --osccal takes 0 to 127\n";
                return std::nullopt;
            }
        } else if (option == "--link") {
            options.link = value;
        } else if (option == "--path-file") {
            options.pathFile = value;
        } else {
            std::cerr << "brennwerk-sim: unknown option " << option << " " << value << "\n" << usage;
            return std::nullopt;
        }
    }
    return options;
}

// Fills the flash in two parts that meet at the bootloader's address: the program below it, the
// bootloader from there to the end. Neither file can overwrite the other's part, whatever its
// records cover.
void loadFirmware(SimulatedChip &chip, const Options &options)
{
    // Signed, because it is used as an iterator offset.
    const auto top = std::ptrdiff_t{bootloaderByteAddress};
    if (!options.program.empty()) {
        const auto image = brennwerk::readHexImage(options.program, SimulatedChip::flashBytes);
        chip.loadFlash(0, std::vector<std::uint8_t>(image.begin(), image.begin() + top));
        // Anything but 0xFF counts as program data here. It only causes a warning, as the part
        // below the bootloader has been loaded already.
        if (std::any_of(image.begin() + top, image.end(), [](std::uint8_t byte) { return byte != 0xFF; }))
            std::cerr << "brennwerk-sim: " << options.program
                      << " reaches into the bootloader's pages; that part was not loaded\n";
    }
    if (options.bootloader.empty()) {
        chip.loadFlash(bootloaderByteAddress, bootloaderImage());
    } else {
        // Only the bytes from the bootloader's address upwards are used; data the file has below
        // it is ignored.
        const auto image = brennwerk::readHexImage(options.bootloader, SimulatedChip::flashBytes);
        chip.loadFlash(bootloaderByteAddress, std::vector<std::uint8_t>(image.begin() + top, image.end()));
    }
}

// Publishes the terminal's path on standard output and, if wanted, as a link and in a file. endl
// flushes, so a program reading our output through a pipe gets the path at once.
void announce(const PseudoTerminal &terminal, const Options &options)
{
    std::cout << terminal.slavePath() << std::endl;
    if (!options.link.empty()) {
        std::error_code ignored;
        // A failed removal is not reported here: if something is still at that path,
        // create_symlink throws.
        std::filesystem::remove(options.link, ignored);
        std::filesystem::create_symlink(terminal.slavePath(), options.link);
    }
    if (!options.pathFile.empty()) {
        std::ofstream file(options.pathFile, std::ios::trunc);
        file << terminal.slavePath() << "\n";
        // A write error may show only when the buffer is written out, so the stream is flushed
        // before it is tested. A file that could not be opened is caught here as well.
        if (!file.flush())
            throw std::runtime_error("cannot write " + options.pathFile);
    }
}

// One line per pin that changed, so a person can watch a blinker.
void showPortBChange(std::uint8_t before, std::uint8_t after, double seconds)
{
    for (int pin = 0; pin < 8; ++pin) {
        const int mask = 1 << pin;
        // The exclusive or leaves just the changed bits: from 0x01 to 0x03 only pin 1 differs, and
        // its new level is high, so the line says "PB1 an".
        if ((before ^ after) & mask)
            std::fprintf(stderr, "%10.3f s  PB%d %s\n", seconds, pin, (after & mask) ? "an" : "aus");
    }
}

// Hands complete lines from standard input to the control channel.
class CommandReader {
public:
    explicit CommandReader(ControlChannel &channel)
        : m_channel(channel)
    {
    }
    bool open() const { return m_open; }
    // Makes a single read per call and may block if nothing is there, so run() calls it only after
    // poll has reported input or a hang-up.
    void read()
    {
        char buffer[512];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            // A count of 0 is the end of the input. An interrupted read is no reason to close, as
            // the next round can try again.
            if (count == 0 || errno != EINTR)
                m_open = false;
            return;
        }
        // A command may arrive in pieces: "sta" stays here until "ts" and a newline complete it.
        // One read may also bring several commands, which are answered in order.
        m_pending.append(buffer, static_cast<std::size_t>(count));
        for (auto end = m_pending.find('\n'); end != std::string::npos; end = m_pending.find('\n')) {
            const std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            // Blank lines get no answer. endl flushes each reply, since the other side may be
            // waiting for it.
            if (line.find_first_not_of(" \t\r") != std::string::npos)
                std::cout << m_channel.handle(line) << std::endl;
        }
    }

private:
    ControlChannel &m_channel;
    std::string m_pending;
    bool m_open = true;
};

// Returns on a stop signal or a quit command; the end of standard input alone does not stop the
// simulation.
void run(SimulatedChip &chip, UartBridge &bridge, PseudoTerminal &terminal, ControlChannel &channel)
{
    CommandReader commands(channel);
    ChipPace pace;
    while (!stopSignal && !channel.quitRequested()) {
        // Catches the chip up to the cycle the pace asks for, so the time spent waiting in poll
        // below is made up here in the next round.
        chip.runUntil(pace.cycleDue(chip.clock(), static_cast<double>(chip.avr()->cycle)));
        bridge.takeFromPc();

        // With events set to 0 a descriptor no longer wakes the loop for input. The terminal's
        // entry serves only to end the wait early: its result is not looked at, because
        // takeFromPc() runs every round.
        pollfd descriptors[2] = {
            {STDIN_FILENO, static_cast<short>(commands.open() ? POLLIN : 0), 0},
            {terminal.masterFd(), static_cast<short>(bridge.wantsPcInput() ? POLLIN : 0), 0},
        };
        // One millisecond keeps the line's timing to about a bit at 9600 Bd.
        if (::poll(descriptors, 2, 1) > 0 && (descriptors[0].revents & (POLLIN | POLLHUP)))
            commands.read();
    }
}

} // namespace

int main(int argc, char **argv)
{
    const auto options = parseOptions(argc, argv);
    if (!options)
        return 2;
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    // Writing to a closed pipe then fails with an error instead of killing the process, which
    // would skip the removal of the link.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        SimulatedChip chip(static_cast<std::uint8_t>(options->factoryCalibration));
        loadFirmware(chip, *options);
        // Set before run() advances the chip, so the firmware finds the button in this state from
        // its first instruction.
        chip.setButtonHeld(options->buttonHeld);
        PseudoTerminal terminal;
        TerminalSide pc(terminal);
        UartBridge bridge(chip, pc);
        // The bridge is captured by reference and is destroyed before the chip, so no reset may be
        // triggered after this block ends.
        chip.onReset([&bridge] { bridge.restart(); });
        if (options->showPortB)
            chip.onPortBChange(showPortBChange);
        ControlChannel channel(chip);
        // The path is published only when the bridge and the control channel exist, since a
        // program may open the terminal as soon as it reads it.
        announce(terminal, *options);
        run(chip, bridge, terminal, channel);
        // A stop by signal gets here too, because the handler lets run() return normally.
        if (!options->link.empty())
            std::filesystem::remove(options->link);
    } catch (const std::exception &error) {
        std::cerr << "brennwerk-sim: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
