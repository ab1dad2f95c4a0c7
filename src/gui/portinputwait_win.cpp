#include "portinputwait.h"

#include <algorithm>

// A port opened for synchronous input gives no event to wait on: a sleep
// lasts a millisecond at most, and the line looks at its queue after it.
std::unique_ptr<QSocketNotifier> PortInputWait::watchInput(std::intptr_t)
{
    return nullptr;
}

double PortInputWait::boundMilliseconds(double milliseconds)
{
    return std::min(milliseconds, 1.0);
}
