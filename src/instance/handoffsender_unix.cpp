#include "handoffsender_unix.h"

#include "handoffmessage_unix.h"
#include "systemerror_unix.h"
#include "unixsocketaddress_unix.h"

#include <cerrno>
#include <cstdint>
#include <vector>

#include <sys/socket.h>

namespace InstanceManager::detail {

namespace {

bool sendAll(int socket, const unsigned char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

bool receiveAll(int socket, unsigned char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t received = ::recv(socket, data, size, 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0)
            return false;
        data += received;
        size -= static_cast<std::size_t>(received);
    }
    return true;
}

} // namespace

std::optional<int> sendHandOff(const std::string &socketPath, const std::string &argument)
{
    const sockaddr_un address = unixSocketAddress(socketPath);
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.valid())
        throwSystemError(errno, socketPath);
    if (::connect(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (errno == ENOENT || errno == ECONNREFUSED)
            return std::nullopt;
        throwSystemError(errno, socketPath);
    }

    const auto cbData = static_cast<std::uint32_t>(argument.size() + 1);
    const auto header = encodeNumber(cbData);
    std::vector<unsigned char> message(header.begin(), header.end());
    message.insert(message.end(), argument.begin(), argument.end());
    message.push_back(0);
    if (!sendAll(socket.get(), message.data(), message.size()))
        return 0;

    unsigned char reply[numberSize];
    if (!receiveAll(socket.get(), reply, sizeof reply))
        return 0;
    return static_cast<std::int32_t>(decodeNumber(reply));
}

} // namespace InstanceManager::detail
