// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "board/boardoptions.h"

#include "board/numbertext.h"

#include <fstream>
#include <iterator>
#include <map>

namespace {

// Turns the command line into one BoardOptions value and supplies the help text. The parser splits
// each argument into a name and a value, and a long chain of comparisons converts the text, checks
// its range and stores it in the options object passed down by reference. Arguments are applied
// from left to right, so of two that set the same field the later one wins. Rules that join
// several options are checked after the last argument, which makes them independent of the order
// on the command line. A std::runtime_error raised while an argument is applied leaves as
// UsageError with its message kept.
constexpr int maximumCount = 1'000'000'000;

// An empty file gives an empty vector and no error here. For the send role the check at the end of
// parseBoardOptions then rejects it unless a stream length is set.
std::vector<std::uint8_t> readBinaryFile(const std::string &path)
{
    // Binary mode keeps the bytes as they are on platforms that would otherwise translate line
    // ends.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw UsageError(path + ": cannot be opened");
    // The stream buffer iterators read raw characters and skip no white space, unlike
    // istream_iterator. Each char is converted to an unsigned byte, so a char of -1 arrives as
    // 255.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

RoleKind parseRole(const std::string &text)
{
    // Built once, on the first call. The lookup is exact, so 'Echo' with a capital letter is an
    // unknown role.
    static const std::map<std::string, RoleKind> roles = {
        {"echo", RoleKind::Echo},
        {"send", RoleKind::Send},
        {"bootloader", RoleKind::Bootloader},
        {"calibration", RoleKind::Calibration},
    };
    const auto found = roles.find(text);
    if (found == roles.end())
        throw UsageError("unknown role '" + text + "'");
    return found->second;
}

// Splits NAME=ARG at the first '=' and sorts the fault by owner. hangup-after belongs to the line
// and works with any role, so it returns before bootloaderFault is set; the other names are left
// to addBootloaderFault. The flag only remembers that such a fault was given, because --role may
// still follow.
void addFault(const std::string &text, BoardOptions &options, bool &bootloaderFault)
{
    const auto equals = text.find('=');
    // Without an '=' the position is npos and substr takes the whole text as the name.
    const auto name = text.substr(0, equals);
    // 'greeting-silent' and 'greeting-silent=' both give an empty argument, so the two spellings
    // mean the same further on.
    const auto argument = equals == std::string::npos ? std::string() : text.substr(equals + 1);
    if (name == "hangup-after") {
        options.hangupAfter = static_cast<std::size_t>(parseInteger(argument, 1, maximumCount, "hangup-after"));
        return;
    }
    // False means only that the name is unknown. A bad argument throws std::runtime_error instead,
    // which parseBoardOptions turns into UsageError.
    if (!addBootloaderFault(name, argument, options.bootloader.faults))
        throw UsageError("unknown fault '" + name + "'");
    bootloaderFault = true;
}

// The message is put together by the caller even when the condition holds, so building it must
// work in both cases.
void check(bool condition, const std::string &message)
{
    if (!condition)
        throw UsageError(message);
}

// Option names that take a value; the others are switches.
bool takesValue(const std::string &name)
{
    // A new switch has to be added here as well as in apply, or the parser would take the argument
    // after it as its value. Names that apply does not know count as taking a value too.
    return name != "--help" && name != "--wait-trigger" && name != "--trigger-on-byte" && name != "--never"
        && name != "--strict-baud";
}

// Expects the name with its dashes and without '=VALUE'; a plain switch comes with an empty value.
// --help only sets a flag, so the arguments after it are still parsed and can still fail.
void apply(const std::string &name, const std::string &value, BoardOptions &options, bool &bootloaderFault)
{
    auto &send = options.send;
    auto &calibration = options.calibration;
    if (name == "--help")
        options.helpWanted = true;
    else if (name == "--role")
        options.role = parseRole(value);
    else if (name == "--baud") {
        // Assigned for both forms, so a later '--baud 19200' ends the following that an earlier
        // '--baud auto' began. With 'auto' the number in baud stays as it was.
        options.followSlaveBaud = value == "auto";
        if (!options.followSlaveBaud)
            options.baud = parseInteger(value, 50, 4'000'000, "baud");
    } else if (name == "--strict-baud")
        options.strictBaud = true;
    else if (name == "--block")
        options.blockSize = static_cast<std::size_t>(parseInteger(value, 1, 4096, "block"));
    else if (name == "--path-file")
        options.pathFile = value;
    else if (name == "--link")
        options.link = value;
    else if (name == "--control")
        options.controlFifo = value;
    else if (name == "--report")
        options.reportFile = value;
    else if (name == "--fault")
        addFault(value, options, bootloaderFault);
    else if (name == "--send-bytes")
        send.bytes = parseByteList(value);
    else if (name == "--send-file")
        send.bytes = readBinaryFile(value);
    else if (name == "--repeat")
        send.repeat = parseInteger(value, 1, maximumCount, "repeat");
    else if (name == "--stream")
        send.streamLength = static_cast<std::size_t>(parseInteger(value, 1, maximumCount, "stream"));
    else if (name == "--rate")
        send.rate = parseInteger(value, 1, 1'000'000, "rate");
    else if (name == "--pause") {
        // '100:50' is cut at the colon into 100 bytes and 50 ms. The count must be at least 1,
        // while a pause of 0 ms is accepted; the longest pause is 3,600,000 ms, one hour.
        const auto colon = value.find(':');
        check(colon != std::string::npos, "--pause takes N:MS");
        send.pauseEvery = static_cast<std::size_t>(parseInteger(value.substr(0, colon), 1, maximumCount, "pause"));
        send.pause = std::chrono::milliseconds(parseInteger(value.substr(colon + 1), 0, 3'600'000, "pause"));
    } else if (name == "--start-delay")
        send.startDelay = std::chrono::milliseconds(parseInteger(value, 0, 3'600'000, "start delay"));
    else if (name == "--wait-trigger")
        send.waitForTrigger = true;
    else if (name == "--trigger-on-byte")
        send.triggerOnByte = true;
    else if (name == "--t1") {
        // Checked first because the next line treats everything other than 'held' as released.
        check(value == "held" || value == "released", "--t1 takes held or released");
        options.bootloader.t1Held = value == "held";
    } else if (name == "--flash")
        options.bootloader.flashFile = value;
    else if (name == "--dump")
        options.bootloader.dumpFile = value;
    else if (name == "--answer-after")
        calibration.answerAfter = parseInteger(value, 1, maximumCount, "answer-after");
    else if (name == "--answer-delay")
        calibration.answerDelay = std::chrono::milliseconds(parseInteger(value, 0, 3'600'000, "answer delay"));
    else if (name == "--answer-value")
        calibration.answer = static_cast<std::uint8_t>(parseInteger(value, 0, 255, "answer value"));
    else if (name == "--never")
        calibration.never = true;
    else
        throw UsageError("unknown option '" + name + "'");
}

} // namespace

// Accepts both '--name=value' and '--name value'. The result is returned only if every argument
// and the joint checks pass; otherwise UsageError is thrown.
BoardOptions parseBoardOptions(int argc, char **argv)
{
    BoardOptions options;
    bool bootloaderFault = false;
    try {
        // Starts at 1 because argv[0] is the program name.
        for (int i = 1; i < argc; ++i) {
            std::string name = argv[i];
            std::string value;
            // Only the first '=' separates name from value, so '--fault=echo-lost=3:0' becomes
            // '--fault' with 'echo-lost=3:0', and addFault splits the rest.
            const auto equals = name.find('=');
            if (equals != std::string::npos) {
                value = name.substr(equals + 1);
                // Cut only after the value has been copied out, since the value is taken from the
                // same string.
                name.resize(equals);
            } else if (takesValue(name)) {
                // Guards the read of the next argument: an option in last place has nothing after
                // it.
                check(i + 1 < argc, name + " needs a value");
                // Moves i on, so the loop does not read the value as an option. The value is taken
                // even if it starts with dashes.
                value = argv[++i];
            }
            apply(name, value, options, bootloaderFault);
        }
    } catch (const UsageError &) {
        // UsageError is itself a std::runtime_error, so this handler must stand before the more
        // general one to let it pass unchanged.
        throw;
    } catch (const std::runtime_error &error) {
        // addBootloaderFault, for one, throws a plain std::runtime_error. Converting it here lets
        // the caller treat wrong usage as a single type.
        throw UsageError(error.what());
    }
    // Strict mode compares the program's speed with a fixed one, and 'auto' leaves none to compare
    // with.
    check(!options.strictBaud || !options.followSlaveBaud, "--strict-baud needs a fixed --baud");
    // Tested against the final role, so '--fault end-silent --role bootloader' is as good as the
    // other order.
    check(options.role == RoleKind::Bootloader || !bootloaderFault, "bootloader faults need --role bootloader");
    // A stream length alone is enough, because a stream without bytes counts from 0 to 255.
    check(options.role != RoleKind::Send || !options.send.bytes.empty() || options.send.streamLength,
          "--role send needs --send-bytes, --send-file or --stream");
    return options;
}

// Returns a string literal, which lives as long as the program and must not be freed.
const char *boardHelpText()
{
    // A raw string: line breaks and spaces are printed as typed, and a closing parenthesis
    // followed directly by a double quote would end it. Defaults such as 9600 are plain text here
    // and must be changed together with the option structs.
    return R"(Usage: brennwerk-board [options]

Simulates the Brennwerk board behind a pseudo-terminal. The first line on
standard output is the device path to open. Bytes the board sends are paced
at 10 bits per byte at the line speed; received bytes are taken as they come.

Line:
  --role ROLE          echo (default), send, bootloader or calibration
  --baud N|auto        line speed for pacing, default 9600; auto follows the
                       speed the program set on the device
  --strict-baud        bytes cross the line intact only while the program
                       has set the device to the fixed --baud; at another
                       speed each side reads the other's bytes as a UART at
                       its own speed would, garbled
  --block N            hand the bytes sent to the pseudo-terminal N at a
                       time, each block when its last byte would arrive,
                       as a USB adapter delivers them (default 1)
  --path-file F        also write the device path to F
  --link L             symlink L to the device (replaced; removed at exit)
  --report F           write the received bytes to F (decimal, one per line)
                       at exit and on the command 'report'
  --control P          create a FIFO at P that takes control commands
  --fault hangup-after=N
                       after N received bytes the board stops and hangs up
                       the line like a pulled cable (any role)

Role send (one run at start, one more per trigger; triggers are SIGUSR1,
the command 'trigger' and, with --trigger-on-byte, every received byte):
  --send-bytes LIST    bytes to send, e.g. 65,66,13,10 (decimal or 0x..)
  --send-file F        bytes to send: the contents of F
  --repeat N           send the bytes N times per run (default 1)
  --stream N           send a stream of N bytes per run instead, cycling
                       through the bytes (or counting 0 to 255 without any)
  --rate R             stream rate in bytes per second (the line caps it)
  --pause N:MS         after every N bytes of the stream, MS ms of silence
  --start-delay MS     delay of the run at start
  --wait-trigger       no run at start
  --trigger-on-byte    every received byte triggers a run

Role bootloader (ATtiny2313, 1024 words; words 944 to 1023 are the
bootloader: such pages are answered but never written):
  --t1 held|released   T1 held (default) makes it answer; released: silent
  --flash F            flash contents at start from Intel HEX (else erased)
  --dump F             write the flash as Intel HEX at exit
  --fault NAME[=ARG]   repeatable: greeting-silent, greeting-wrong (104),
                       echo-lost=P:W, echo-lost-high=P:W, echo-wrong=P:W,
                       echo-wrong-high=P:W (page P, word W 0 to 15 of the
                       page; the flash still gets the right byte),
                       echo-late=MS (every echo MS later), no-extra-byte,
                       end-silent
  The byte after each page is the page number, sent once the page is erased
  and written (9 ms). After 203 the bootloader stays ready for more.
  At exit stderr gets one line per page: 'page P written N' or
  'page P refused N' (a bootloader page, not written).

Role calibration (answers the probe byte 85; other bytes are ignored):
  --answer-after N     answer after every N probes (default 1)
  --answer-delay MS    answer MS after the Nth probe (default 0)
  --answer-value V     the answer byte (default 91)
  --never              never answer

Control commands, one per line on standard input or the --control FIFO.
Each ends with a line 'ok NAME' or 'error NAME: TEXT' on standard output:
  send LIST            send these bytes (e.g. send 1,2,3)
  report               print 'received B1 B2 ...' and rewrite the --report file
  hangup               hang up the line now
  trigger              start a run (send role)
  t1 held|released     switch the board on afresh with T1 held or released
  dump-flash F         write the flash as Intel HEX to F (bootloader role)
  pages                print the page lines (bootloader role)
  quit                 end as on SIGINT/SIGTERM: report, dump, link removed
)";
}
