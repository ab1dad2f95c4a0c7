// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "instance/handoffconnection_unix.h"

#include "instance/handoff.h"
#include "instance/handoffmessage_unix.h"

#include <cerrno>

#include <sys/socket.h>

namespace InstanceManager::detail {

HandOffConnection::HandOffConnection(FileDescriptor socket, QObject *parent)
    : QObject(parent)
    , m_socket(std::move(socket))
    , m_notifier(m_socket.get(), QSocketNotifier::Read)
    , m_wanted(numberSize)
{
    connect(&m_notifier, &QSocketNotifier::activated, this, &HandOffConnection::readAvailable);
    m_deadline.setSingleShot(true);
    // The message may already wait unread while the timer fires: read it first.
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        readAvailable();
        if (m_socket.valid())
            drop();
    });
    m_deadline.start(readDeadlineMilliseconds);
}

// Reads until m_received holds size bytes; false while more must come or once dropped.
bool HandOffConnection::readUpTo(std::size_t size)
{
    // size is a total counted from the start of the message, not an increment. Asking only for the
    // missing bytes leaves later ones in the socket for the next stage.
    while (m_received.size() < size) {
        char buffer[4096];
        const std::size_t missing = size - m_received.size();
        const ssize_t count = ::recv(m_socket.get(), buffer, missing < sizeof buffer ? missing : sizeof buffer, 0);
        if (count > 0) {
            m_received.insert(m_received.end(), buffer, buffer + count);
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                drop();
            return false;
        }
    }
    return true;
}

void HandOffConnection::readAvailable()
{
    if (!m_socket.valid())
        return;
    if (m_answered) {
        if (readUpTo(m_wanted + 1)) {
            if (static_cast<unsigned char>(m_received.back()) == handOffTaken)
                take();
            else
                drop();
        }
        return;
    }
    if (!m_headerComplete) {
        if (!readUpTo(numberSize))
            return;
        const std::uint32_t cbData = decodeNumber(reinterpret_cast<const unsigned char *>(m_received.data()));
        if (cbData > maximumCbData) {
            drop();
            return;
        }
        m_headerComplete = true;
        // With cbData 7, m_wanted becomes 11, and the confirmation is then the 12th byte, read
        // with m_wanted + 1.
        m_wanted = numberSize + cbData;
    }
    if (readUpTo(m_wanted))
        answer();
}

void HandOffConnection::answer()
{
    const auto bytes = encodeNumber(static_cast<std::uint32_t>(handOffReply));
    if (::send(m_socket.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) != ssize_t(bytes.size())) {
        drop();
        return;
    }
    m_answered = true;
    m_deadline.start(readDeadlineMilliseconds);
    readAvailable();
}

void HandOffConnection::take()
{
    // Taking the header off m_wanted leaves exactly cbData bytes, without the confirmation byte
    // that follows them in m_received.
    receiveHandOff(handOffText(m_received.data() + numberSize, m_wanted - numberSize));
    drop();
    // The sender has gone; loading the file may show a box.
    deliverHandOffs();
}

void HandOffConnection::drop()
{
    // The notifier must stop before its descriptor closes, or it would watch a closed or reused
    // number. The invalid socket then makes a later readAvailable return at once.
    m_notifier.setEnabled(false);
    m_deadline.stop();
    m_socket.reset();
    deleteLater();
}

} // namespace InstanceManager::detail
