// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/commandline.h"
#include "core/system/console.h"
#include "core/system/versiontext.h"
#include "gui/common/germantranslation.h"
#include "gui/common/messages.h"
#include "gui/common/programfiles.h"
#include "gui/common/systemnames.h"
#include "gui/mainform.h"
#include "gui/platform/terminationsignals.h"
#include "instance/instancemanager.h"
#include "serial/porttable.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string_view>

namespace {

const char *const helpText = R"(Aufruf: brennwerk [HEXDATEI]
       brennwerk --help
       brennwerk --version

Brennwerk überträgt Programme im Intel-HEX-Format an den Bootloader der
ATtiny2313-Platine, ist ein Terminal für die serielle Schnittstelle mit
Export und Verlauf, kalibriert den Oszillator des Chips und öffnet die
Unterlagen der Platine.

  HEXDATEI   zeigt diese Datei im Fenster; läuft Brennwerk schon, zeigt
             das offene Fenster sie, und kein zweites wird geöffnet
  --help     zeigt diese Hilfe
  --version  zeigt die Version und die Lizenz

Im Fenster öffnet F1 das Handbuch.
)";

// Answers --help and --version on standard output, without a display and
// before a running copy could be handed the option as a file; as GNU
// programs do, the first of them answers whatever else the command line holds.
bool answerOption(int argc, char **argv)
{
    const auto found = std::find_if(argv + 1, argv + argc, [](std::string_view argument) {
        return argument == "--help" || argument == "--version";
    });
    if (found == argv + argc)
        return false;
    const std::string_view option = *found;
    prepareConsole();
    std::cout << (option == "--help" ? std::string(helpText) : brennwerk::versionText("brennwerk")) << std::flush;
    return true;
}

// The application title. No display name: Qt would append it to the
// title of every window and message box.
void nameApplication()
{
    QApplication::setApplicationName(QStringLiteral("Brennwerk"));
}

// Qt needs a display to show anything; a box on none would wait for ever.
bool displayAvailable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform.startsWith("minimal"))
        return false;
#ifdef Q_OS_WIN
    return true;
#else
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
#endif
}

// Started from a desktop, standard error goes nowhere: the reason goes into a box too.
void reportStartupFailure(int &argc, char **argv, const char *reason)
{
    std::fprintf(stderr, "brennwerk: %s\n", reason);
    if (!displayAvailable())
        return;
    QApplication application(argc, argv);
    nameApplication();
    speakGerman(application);
    messages::unhandled(nullptr, QString::fromLocal8Bit(reason));
}

} // namespace

int main(int argc, char *argv[])
{
    if (answerOption(argc, argv))
        return 0;
    // Before anything else: a later copy hands its file over and ends.
    try {
        if (InstanceManager::startupCheck(argc, argv))
            return 0;
    } catch (const std::exception &error) {
        reportStartupFailure(argc, argv, error.what());
        return 1;
    }

    QApplication application(argc, argv);
    nameApplication();
    speakGerman(application);
    InstanceManager::serve();

    brennwerk::PortTable ports(programfiles::portDevice);
    // From the bytes themselves: Qt's arguments lose those of a name that is no UTF-8.
    QStringList parameters;
    for (const std::string &argument : brennwerk::commandArguments(argc, argv))
        parameters << systemnames::fromSystem(argument);
    TForm1 form(ports, parameters);
    form.show();
    closeOnTerminationSignals(form);
    const int result = application.exec();
    InstanceManager::finalise();
    return result;
}
