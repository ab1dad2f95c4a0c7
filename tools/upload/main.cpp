#include "consoleprogress.h"
#include "porthelp.h"
#include "upload.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

const char *const helpIntroduction = R"(Aufruf: brennwerk-upload HEXDATEI PORT
       brennwerk-upload --list
       brennwerk-upload --help

Überträgt ein Programm im Intel-HEX-Format an den Bootloader des ATtiny2313
auf der Brennwerk-Platine und prüft jedes Byte an seinem Echo.

Die Platine mit gedrücktem Taster T1 einschalten, dann das Programm starten.
Die HEX-Datei wird wie im Fenster "Brennwerk" umgesetzt (Worttabelle,
Sprung zum Bootloader in Wort 0, Sprung zum Programmanfang in Wort 943).
Gesendet werden die Seiten 0 bis zur letzten benutzten Seite und Seite 58,
mit 9600 Bd, 8 Datenbits, keine Parität, ein Stoppbit.

  HEXDATEI   die Datei, z. B. blink.hex
)";

const char *const helpConclusion = R"(
Der Fortschritt (gesendete Seiten) steht auf der Standardfehlerausgabe;
ein Fehler dort als eine Zeile mit dem Grund.

Rückgabewert:
  0  Übertragung vollständig bestätigt
  1  Übertragung nicht bestätigt (kein Bootloader, Echo fehlt oder falsch,
     Seite oder Ende nicht bestätigt)
  2  falscher Aufruf
  3  HEX-Datei nicht lesbar, zu groß oder fehlerhaft
  4  Schnittstelle kann nicht geöffnet werden oder ist während der
     Übertragung verschwunden
)";

int usageError(const std::string &text)
{
    std::cerr << "brennwerk-upload: " << text << "\n(--help erklärt den Aufruf)\n";
    return brennwerk::exitUsage;
}

} // namespace

int main(int argc, char **argv)
{
    prepareConsole();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::cout << helpIntroduction << portHelp << helpConclusion;
        return brennwerk::exitVerified;
    }
    brennwerk::PortTable ports(brennwerk::settingsDeviceMap());
    if (arguments.size() == 1 && arguments[0] == "--list") {
        brennwerk::listPorts(std::cout, ports);
        return brennwerk::exitVerified;
    }
    for (const auto &argument : arguments)
        if (argument.size() > 1 && argument.front() == '-')
            return usageError("unbekannte Option " + argument);
    if (arguments.size() != 2)
        return usageError("HEX-Datei und Schnittstelle erwartet");
    const int port = brennwerk::portOfArgument(ports, arguments[1]);
    if (port == 0)
        return usageError("keine Schnittstelle " + arguments[1]);

    ConsoleProgress progress(std::cerr, standardErrorIsTerminal());
    const auto outcome = brennwerk::upload(arguments[0], ports, port,
                                           {[&progress](int maximum) { progress.reset(maximum); },
                                            [&progress] { progress.step(); }});
    progress.finish();
    if (outcome.exitCode == brennwerk::exitVerified)
        std::cerr << "Übertragung bestätigt: " << outcome.transfer.pagesSent << " Seiten\n";
    else
        std::cerr << "brennwerk-upload: " << outcome.message << '\n';
    return outcome.exitCode;
}
