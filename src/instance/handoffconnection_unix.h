// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "instance/systemerror_unix.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdint>
#include <vector>

namespace InstanceManager::detail {

// One accepted connection of the first copy: reads one message, answers it,
// and once the sender says it took the answer, delivers it and deletes itself;
// a peer that breaks off or stalls is dropped, its message with it.
class HandOffConnection : public QObject {
public:
    HandOffConnection(FileDescriptor socket, QObject *parent);

private:
    void readAvailable();
    bool readUpTo(std::size_t size);
    void answer();
    void take();
    void drop();

    FileDescriptor m_socket;
    QSocketNotifier m_notifier;
    QTimer m_deadline;
    std::vector<char> m_received;
    std::size_t m_wanted;
    bool m_headerComplete = false;
    bool m_answered = false;
};

} // namespace InstanceManager::detail
