#include "portinputwait.h"

// A port opened for synchronous input gives no event to wait on: the wait
// sleeps for a short bound only and the loop polls after it.
std::unique_ptr<QSocketNotifier> PortInputWait::watchInput(std::intptr_t)
{
    return nullptr;
}

int PortInputWait::boundMilliseconds(bool watching)
{
    return watching ? 20 : 1;
}
