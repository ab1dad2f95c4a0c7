/*
 * Asks the C runtime whether standard error is a character device.
 */
#include "consoleprogress.h"

#include <io.h>
#include <stdio.h>

bool standardErrorIsTerminal()
{
    return _isatty(_fileno(stderr)) != 0;
}
