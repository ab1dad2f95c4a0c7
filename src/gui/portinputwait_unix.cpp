#include "portinputwait.h"

std::unique_ptr<QSocketNotifier> PortInputWait::watchInput(std::intptr_t handle)
{
    auto notifier = std::make_unique<QSocketNotifier>(static_cast<qintptr>(handle), QSocketNotifier::Read);
    notifier->setEnabled(false);
    return notifier;
}

double PortInputWait::boundMilliseconds(double milliseconds)
{
    // Input and window events wake the sleep: it may last the whole time.
    return milliseconds;
}
