#include "terminationsignals.h"

// Windows ends a session with messages to the window, which Qt turns into
// its close; there are no signals to catch.
void closeOnTerminationSignals(QWidget &)
{
}
