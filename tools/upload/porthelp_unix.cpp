#include "porthelp.h"

const char *const portHelp = R"(  PORT       Nummer der Schnittstelle (n steht für /dev/ttyS(n-1)) oder
             der Pfad eines Geräts, z. B. /dev/ttyUSB0
)";
