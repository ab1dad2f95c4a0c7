/*
 * Asks POSIX isatty() about standard error; the console needs no preparation.
 */
#include "consoleprogress.h"

#include <unistd.h>

bool standardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

void prepareConsole()
{
}
