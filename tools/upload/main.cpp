// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/commandline.h"
#include "core/system/console.h"
#include "core/system/versiontext.h"
#include "upload/boardreport.h"
#include "upload/boardset.h"
#include "upload/consoleprogress.h"
#include "upload/porthelp.h"
#include "upload/upload.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Runs the brennwerk-upload command: reads the options, resolves the ports to boards, converts the
// HEX file once and sends the result to one board or to several. Each stage can end the program
// with an exit code before the next begins, so nothing is sent until the command line, the boards
// and the file have been accepted. A single named board reports its pages on standard error;
// several boards, or --alle, report on standard output. The help text is in two pieces because the
// port lines, which depend on the platform, are printed between them.
const char *const helpIntroduction = R"(Aufruf: brennwerk-upload [--schnell] [--] HEXDATEI PORT [PORT ...]
       brennwerk-upload [--schnell] --alle [--] HEXDATEI
       brennwerk-upload --list
       brennwerk-upload --help
       brennwerk-upload --version

Überträgt ein Programm im Intel-HEX-Format an den Bootloader des ATtiny2313
auf der Brennwerk-Platine und prüft jedes Byte an seinem Echo.

Die Platine mit gedrücktem Taster T1 einschalten, dann das Programm starten.
Die HEX-Datei wird wie im Fenster "Brennwerk" umgesetzt (Worttabelle,
Sprung zum Bootloader in Wort 0, Sprung zum Programmanfang in Wort 943).
Gesendet werden die Seiten 0 bis zur letzten benutzten Seite und Seite 58,
mit 9600 Bd, 8 Datenbits, keine Parität, ein Stoppbit.

Mit mehreren PORT-Angaben geht das Programm an alle Platinen zugleich, an
jede im selben Takt wie an eine allein; die Datei wird einmal gelesen.
Ein Port, der zweimal genannt ist, oder zwei Angaben, die dasselbe Gerät
erreichen, werden abgewiesen, bevor etwas gesendet wird.

  HEXDATEI   die Datei, z. B. blink.hex
  --alle     an jede Nummer von --list, die einen vorhandenen USB-Adapter
             oder ein vorhandenes Gerät aus [Schnittstellen] erreicht
             (nie die eingebauten Schnittstellen des Rechners)
  --schnell  jedes Byte, sobald das Echo da ist, auf das es wartet, statt
             mit den festen Pausen (2 ms um jedes Byte, 10 ms nach jeder
             Seite): etwa doppelt so schnell, dieselben Bytes und Prüfungen.
             Nur für einen Bootloader, der ein Byte erst echot, wenn er es
             genommen hat (wie der von Brennwerk); ohne --schnell gelten die
             festen Pausen, die jeder Bootloader der Platine verträgt.
  --help     zeigt diese Hilfe
  --version  zeigt die Version und die Lizenz
  --         beendet die Optionen: was folgt, ist Datei oder Port, auch
             wenn es mit "-" beginnt
)";

// The line break right after the opening bracket belongs to the text and leaves a blank line below
// the port lines.
const char *const helpConclusion = R"(
Bei einer Platine steht der Fortschritt (gesendete Seiten) auf der
Standardfehlerausgabe, ein Fehler dort als eine Zeile mit dem Grund; hat
kein Bootloader geantwortet, steht darunter, was zu tun ist.
Bei mehreren (oder --alle) steht auf der Standardausgabe für jede Platine,
sobald sie fertig ist, eine Zeile mit Port, Gerät, Ergebnis und Grund,
durch Tabulatoren getrennt (Ergebnis: bestätigt, nicht bestätigt,
Schnittstellenfehler), danach eine Zusammenfassung.

Rückgabewert (bei mehreren Platinen 0 nur, wenn jede bestätigt hat, sonst
der größte Wert der einzelnen Platinen, also 4 vor 1):
  0  Übertragung vollständig bestätigt
  1  Übertragung nicht bestätigt (kein Bootloader, Echo fehlt oder falsch,
     Seite oder Ende nicht bestätigt)
  2  falscher Aufruf, auch ein Port zweimal oder dasselbe Gerät zweimal
  3  HEX-Datei nicht lesbar, zu groß oder fehlerhaft
  4  Schnittstelle kann nicht geöffnet werden oder ist während der
     Übertragung verschwunden; bei --alle auch: kein Adapter vorhanden
)";

// Hands back the exit code, so that main can report the error and end in a single return
// statement.
int usageError(const std::string &text)
{
    std::cerr << "brennwerk-upload: " << text << "\n(--help erklärt den Aufruf)\n";
    return brennwerk::exitUsage;
}

// For failures other than a wrong call, hence without the hint at --help. The caller chooses the
// exit code.
int failure(int exitCode, const std::string &text)
{
    std::cerr << "brennwerk-upload: " << text << '\n';
    return exitCode;
}

// One board, as always: the pages on standard error, then one line.
int uploadAlone(const brennwerk::FlashTable &table, const brennwerk::Board &board, brennwerk::TransferPace pace)
{
    // The pages go to standard error, so that stream decides between rewriting and logging, even
    // when standard output is redirected.
    ConsoleProgress progress(std::cerr, standardErrorIsTerminal());
    const auto outcome = brennwerk::uploadToBoard(table, board, progress, true, pace);
    // Without this the next message would continue on the rewritten page line.
    progress.finish();
    if (outcome.exitCode != brennwerk::exitVerified) {
        failure(outcome.exitCode, outcome.message);
        // Advice is set only when the greeting failed; a transfer that broke off later prints just
        // its reason.
        if (!outcome.advice.empty())
            std::cerr << outcome.advice << '\n';
        return outcome.exitCode;
    }
    std::cerr << "Übertragung bestätigt: " << outcome.transfer.pagesSent << " Seiten\n";
    return outcome.exitCode;
}

// Several boards at once: a line for each as it ends, then the summary.
int uploadAll(const brennwerk::FlashTable &table, const std::vector<brennwerk::Board> &boards,
              brennwerk::TransferPace pace)
{
    // Runs on the thread of the board that ended, under the lock of uploadToBoards, so two lines
    // cannot mix. The flush lets a reader behind a pipe see each line at once, in the order of
    // ending rather than of the command line.
    const auto outcomes = brennwerk::uploadToBoards(table, boards, pace, [](const auto &board, const auto &outcome) {
        std::cout << brennwerk::boardLine(board, outcome) << std::endl;
    });
    std::cout << brennwerk::summaryLine(outcomes) << std::endl;
    // Once for all boards whose bootloader did not answer.
    std::vector<std::string> advice;
    // Compared as text and kept in the order of the boards: three boards with the same advice
    // print it once, two different texts both appear.
    for (const auto &outcome : outcomes) {
        if (!outcome.advice.empty() && std::find(advice.begin(), advice.end(), outcome.advice) == advice.end())
            advice.push_back(outcome.advice);
    }
    for (const std::string &next : advice)
        std::cerr << next << '\n';
    return brennwerk::worstExitCode(outcomes);
}

} // namespace

int main(int argc, char **argv)
{
    prepareConsole();
    std::vector<std::string> arguments = brennwerk::commandArguments(argc, argv);
    // As GNU programs do: after "--" every argument is a file or a port,
    // also one that begins with "-".
    const auto optionsEnd = std::find(arguments.begin(), arguments.end(), "--");
    // Without "--" the range is empty; stepping past the end iterator would be undefined.
    std::vector<std::string> operands(optionsEnd == arguments.end() ? optionsEnd : optionsEnd + 1, arguments.end());
    // Comes after the operands are copied, as it removes them together with "--". The option
    // checks below then see only what stood before it.
    arguments.erase(optionsEnd, arguments.end());
    // The first of these answers whatever else the command line holds.
    const auto answered = std::find_if(arguments.begin(), arguments.end(), [](const std::string &argument) {
        return argument == "--help" || argument == "-h" || argument == "--version";
    });
    // Answered before the settings and the ports are looked at, so help and version work whatever
    // state those are in.
    if (answered != arguments.end()) {
        if (*answered == "--version")
            std::cout << brennwerk::versionText("brennwerk-upload");
        else
            std::cout << helpIntroduction << portHelp << helpConclusion;
        return brennwerk::exitVerified;
    }
    const auto deviceMap = brennwerk::settingsDeviceMap();
    brennwerk::PortTable ports(deviceMap);
    // Accepted only by itself. Beside another option or a file, --list stays among the arguments
    // and is refused below as unknown.
    if (arguments.size() == 1 && arguments[0] == "--list" && operands.empty()) {
        brennwerk::listPorts(std::cout, ports);
        return brennwerk::exitVerified;
    }
    // Reports whether the switch was given and removes its first occurrence, so that its position
    // does not matter. A switch given twice leaves one behind, which the loop below refuses.
    const auto takeSwitch = [&arguments](const std::string &name) {
        const auto found = std::find(arguments.begin(), arguments.end(), name);
        if (found == arguments.end())
            return false;
        arguments.erase(found);
        return true;
    };
    const bool alle = takeSwitch("--alle");
    const auto pace = takeSwitch("--schnell") ? brennwerk::TransferPace::Fast : brennwerk::TransferPace::Fixed;
    // Known switches are gone by now, so whatever still begins with "-" is unknown. A lone "-"
    // passes as a file or port.
    for (const auto &argument : arguments)
        if (argument.size() > 1 && argument.front() == '-')
            return usageError("unbekannte Option " + argument);
    // Joined only after the option check: "-- -a.hex 3" becomes the file -a.hex and the port 3.
    // From here on the first argument is the HEX file and the rest are ports.
    arguments.insert(arguments.end(), operands.begin(), operands.end());
    if (alle && arguments.size() != 1)
        return usageError("--alle nimmt nur die HEX-Datei, keine Schnittstelle");
    if (arguments.size() < 2 && !alle)
        return usageError("HEX-Datei und Schnittstelle erwartet");

    // Both ways yield port names in the form a user would type, so boardsOfArguments resolves and
    // checks them alike. With --alle, two numbers that reach one device are therefore refused too.
    const std::vector<std::string> portArguments = alle
        ? brennwerk::presentAdapterPorts(deviceMap)
        : std::vector<std::string>(arguments.begin() + 1, arguments.end());
    const auto set = brennwerk::boardsOfArguments(ports, portArguments);
    if (!set.refusal.empty())
        return usageError(set.refusal);
    // Happens only with --alle, since otherwise at least one port was named.
    if (set.boards.empty())
        return failure(brennwerk::exitPortFailed, "kein Adapter vorhanden (--list zeigt die Nummern und ihre Geräte)");

    // Converted after the ports are checked, so a wrong port is reported before a faulty file. All
    // boards then share this one table, which is passed on as const.
    brennwerk::FlashTable table;
    if (const auto message = brennwerk::convertHexFile(arguments[0], table))
        return failure(brennwerk::exitFileFailed, *message);
    // With --alle even a single board gets the tabular report, so the output format does not
    // depend on how many adapters are plugged in.
    if (set.boards.size() == 1 && !alle)
        return uploadAlone(table, set.boards.front(), pace);
    return uploadAll(table, set.boards, pace);
}
