#include "portinputwait.h"

std::unique_ptr<QSocketNotifier> PortInputWait::watchInput(std::intptr_t handle)
{
    auto notifier = std::make_unique<QSocketNotifier>(static_cast<qintptr>(handle), QSocketNotifier::Read);
    notifier->setEnabled(false);
    return notifier;
}

int PortInputWait::boundMilliseconds(bool)
{
    // Input and window events wake the wait; the bound only keeps it finite.
    return 20;
}
