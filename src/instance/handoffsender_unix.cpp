// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "instance/handoffsender_unix.h"

#include "instance/handoff.h"
#include "instance/handoffmessage_unix.h"
#include "instance/systemerror_unix.h"
#include "instance/unixsocketaddress_unix.h"

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <sys/socket.h>

namespace InstanceManager::detail {

namespace {

enum class Outcome { Done, Broken, TimedOut };

Outcome outcomeOfFailure(ssize_t count)
{
    // Once boundWaits has set the limits, a blocking call that runs out of time fails with EAGAIN
    // or EWOULDBLOCK. A count of 0 is no error and leaves errno stale, so errno is read only for
    // negative counts.
    return count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? Outcome::TimedOut : Outcome::Broken;
}

Outcome sendAll(int socket, const unsigned char *data, std::size_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL makes a closed peer an EPIPE error instead of a SIGPIPE, which by default
        // ends the process.
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return outcomeOfFailure(sent);
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return Outcome::Done;
}

Outcome receiveAll(int socket, unsigned char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t received = ::recv(socket, data, size, 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0)
            return outcomeOfFailure(received);
        data += received;
        size -= static_cast<std::size_t>(received);
    }
    return Outcome::Done;
}

// Every connect, send and receive on the socket gives up after the wait for a hand-off.
void boundWaits(int socket)
{
    const timeval wait{static_cast<time_t>(handOffWaitMs / 1000),
                       static_cast<suseconds_t>(handOffWaitMs % 1000 * 1000)};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
}

} // namespace

std::optional<int> sendHandOff(const std::string &socketPath, const std::string &argument)
{
    const sockaddr_un address = unixSocketAddress(socketPath);
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.valid())
        throwSystemError(errno, socketPath);
    boundWaits(socket.get());
    if (::connect(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        // Either no socket file exists or nobody listens on it; the caller can then try to become
        // the first copy itself.
        if (errno == ENOENT || errno == ECONNREFUSED)
            return std::nullopt;
        // Its queue of connections stayed full.
        if (errno == EAGAIN)
            throw std::runtime_error(handOffFailureText(argument));
        throwSystemError(errno, socketPath);
    }

    // The 1 counts the terminating NUL: a 6-character path gives cbData 7 and, with the header, an
    // 11-byte message.
    const auto cbData = static_cast<std::uint32_t>(argument.size() + 1);
    const auto header = encodeNumber(cbData);
    std::vector<unsigned char> message(header.begin(), header.end());
    message.insert(message.end(), argument.begin(), argument.end());
    message.push_back(0);
    unsigned char reply[numberSize];
    Outcome outcome = sendAll(socket.get(), message.data(), message.size());
    if (outcome == Outcome::Done)
        outcome = receiveAll(socket.get(), reply, sizeof reply);
    if (outcome == Outcome::TimedOut)
        throw std::runtime_error(handOffFailureText(argument));
    if (outcome == Outcome::Broken)
        return 0;
    const auto answer = static_cast<std::int32_t>(decodeNumber(reply));
    // Without this byte the running copy drops the argument: past this point
    // the hand-off has happened, before it, it never will.
    if (answer > 0 && sendAll(socket.get(), &handOffTaken, 1) != Outcome::Done)
        throw std::runtime_error(handOffFailureText(argument));
    return answer;
}

} // namespace InstanceManager::detail
