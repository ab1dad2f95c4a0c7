#include "porthelp.h"

const char *const portHelp = R"(  PORT       Nummer der Schnittstelle (n steht für COMn) oder
             ihr Name, z. B. COM3
)";
