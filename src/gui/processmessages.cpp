/*
 * Hands pending events to their handlers, nested inside the caller's own.
 */
#include "processmessages.h"

#include <QCoreApplication>

void processMessages()
{
    QCoreApplication::processEvents();
}
