// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "upload/porthelp.h"

// Supplies the Windows wording of the port lines in --help, indented to match the pieces main
// prints around it.
const char *const portHelp = R"(  PORT       Nummer der Schnittstelle (n steht für COMn, außer brennwerk.ini
             nennt unter [Schnittstellen] für COMn eine andere) oder ihr
             Name, z. B. COM3; --list zeigt die Nummern und ihre Schnittstellen.
)";
