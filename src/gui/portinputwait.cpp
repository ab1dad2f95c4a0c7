#include "portinputwait.h"

#include "com.h"

#include <QCoreApplication>
#include <cmath>

PortInputWait::PortInputWait(TCom &com, QObject *parent)
    : QObject(parent)
    , m_com(com)
{
    m_bound.setSingleShot(true);
    m_bound.setTimerType(Qt::PreciseTimer);
    // A handle that is closed must not be watched any more, not even inside
    // the event processing of the handler that closed it.
    connect(&com, &TCom::portChanged, this, &PortInputWait::forgetPort);
}

PortInputWait::~PortInputWait() = default;

bool PortInputWait::wait(double milliseconds)
{
    return m_com.awaitInput(milliseconds, this);
}

void PortInputWait::sleep(std::intptr_t handle, double milliseconds)
{
    arm(handle);
    // The timer counts whole milliseconds: rounded up, the sleep never ends
    // before the time the line gave it.
    m_bound.start(static_cast<int>(std::ceil(boundMilliseconds(milliseconds))));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    m_bound.stop();
    disarm();
}

void PortInputWait::arm(std::intptr_t handle)
{
    if (m_notifier && m_notifier->socket() != handle)
        forgetPort();
    if (!m_notifier && handle >= 0) {
        m_notifier = watchInput(handle);
        // Input stays readable until someone reads it: one wake-up per wait,
        // or a modal dialog opened meanwhile would spin on it.
        if (m_notifier)
            connect(m_notifier.get(), &QSocketNotifier::activated, this, &PortInputWait::disarm);
    }
    if (m_notifier)
        m_notifier->setEnabled(true);
}

void PortInputWait::disarm()
{
    if (m_notifier)
        m_notifier->setEnabled(false);
}

void PortInputWait::forgetPort()
{
    disarm();
    m_notifier.reset();
}
