// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

namespace InstanceManager::detail {

// Takes hand-offs on the listening socket of the first copy, on the thread of its
// event loop. Every connection is read without blocking and dropped when its peer
// belongs to another user, sends a malformed message or takes too long.
class HandOffServer : public QObject {
public:
    // listeningSocket stays owned by the caller and must outlive the server.
    HandOffServer(int listeningSocket, QObject *parent);

private:
    void acceptWaiting();

    int m_listeningSocket;
};

} // namespace InstanceManager::detail
