// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "upload/porthelp.h"

// Supplies the Unix wording of the port lines in --help, which main prints between its two help
// pieces. The text carries its own line breaks and the column indentation of the surrounding
// options.
const char *const portHelp = R"(  PORT       Nummer der Schnittstelle (3 oder, wie das Fenster sie nennt,
             COM3) oder der Pfad eines Geräts, z. B. /dev/ttyUSB0.
             Nummer n steht für das Gerät, das brennwerk.ini
             unter [Schnittstellen] als COMn nennt; ab 5 sonst für die
             eingesteckten USB-Adapter (nach /dev/serial/by-path, dann
             by-id), sonst für /dev/ttyS(n-1); --list zeigt die Nummern,
             ihre Geräte und ob es sie gibt.
)";
