/*
 * Supplies the German help entry for the port argument on Windows.
 */
#include "porthelp.h"

const char *const portHelp = R"(  PORT       Nummer der Schnittstelle (n steht für COMn, außer brennwerk.ini
             nennt unter [Schnittstellen] für COMn eine andere) oder ihr
             Name, z. B. COM3; --list zeigt die Nummern und ihre Schnittstellen.
)";
