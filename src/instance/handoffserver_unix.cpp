// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "instance/handoffserver_unix.h"

#include "instance/handoffconnection_unix.h"
#include "instance/systemerror_unix.h"

#include <QSocketNotifier>

#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

namespace InstanceManager::detail {

HandOffServer::HandOffServer(int listeningSocket, QObject *parent)
    : QObject(parent)
    , m_listeningSocket(listeningSocket)
{
    auto *notifier = new QSocketNotifier(m_listeningSocket, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &HandOffServer::acceptWaiting);
}

void HandOffServer::acceptWaiting()
{
    for (;;) {
        FileDescriptor connection(::accept4(m_listeningSocket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!connection.valid()) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(connection.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid())
            continue;
        new HandOffConnection(std::move(connection), this);
    }
}

} // namespace InstanceManager::detail
