// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A hand-off message as the running copy receives it: bytes from a peer on a
// real socket pair, read by the connection the server hands each peer to.
#include "instance/handoffconnection_unix.h"
#include "instance/handoffmessage_unix.h"
#include "instance/instancemanager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/socket.h>

using namespace InstanceManager::detail;

namespace {

// What a correct receiver does with the bytes: it answers a whole message
// that is not too large, and takes its argument only when the byte after it
// says the sender had the answer in time.
struct Expected {
    bool answered = false;
    bool taken = false;
    std::string argument;
};

Expected expected(const std::uint8_t *data, std::size_t size)
{
    Expected result;
    if (size < numberSize)
        return result;
    const std::uint32_t cbData = decodeNumber(data);
    if (cbData > maximumCbData || size - numberSize < cbData)
        return result;
    result.answered = true;
    result.taken = size > numberSize + cbData && data[numberSize + cbData] == handOffTaken;
    const char *text = reinterpret_cast<const char *>(data + numberSize);
    result.argument.assign(text, strnlen(text, cbData));
    return result;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sockets) != 0)
        std::abort();
    const FileDescriptor peer(sockets[1]);
    const std::string untouched = "(no hand-off)";
    InstanceManager::ReceivedParam = untouched;
    QPointer<HandOffConnection> connection = new HandOffConnection(FileDescriptor(sockets[0]), nullptr);

    // The peer sends while the receiver reads, as a message can exceed the socket's buffer.
    QDeadlineTimer deadline(10000);
    for (std::size_t sent = 0; sent < size && !deadline.hasExpired();) {
        const ssize_t count = ::send(peer.get(), data + sent, size - sent, MSG_NOSIGNAL);
        if (count > 0)
            sent += static_cast<std::size_t>(count);
        else if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            break;
        QCoreApplication::processEvents();
    }
    ::shutdown(peer.get(), SHUT_WR);
    while (connection && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A connection whose peer has stopped sending must end.
    if (connection)
        std::abort();

    unsigned char reply[numberSize + 1];
    const ssize_t replied = ::recv(peer.get(), reply, sizeof reply, 0);
    const Expected expectation = expected(data, size);
    if (expectation.answered != (replied == static_cast<ssize_t>(numberSize) && decodeNumber(reply) == 1)
        || (!expectation.answered && replied > 0)
        || InstanceManager::ReceivedParam != (expectation.taken ? expectation.argument : untouched))
        std::abort();
    return 0;
}
