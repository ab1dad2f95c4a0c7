#include "handoffconnection_unix.h"

#include "handoff.h"
#include "handoffmessage_unix.h"

#include <cerrno>

#include <sys/socket.h>

namespace InstanceManager::detail {

HandOffConnection::HandOffConnection(FileDescriptor socket, QObject *parent)
    : QObject(parent)
    , socket_(std::move(socket))
    , notifier_(socket_.get(), QSocketNotifier::Read)
    , wanted_(kNumberSize)
{
    connect(&notifier_, &QSocketNotifier::activated, this, &HandOffConnection::readAvailable);
    deadline_.setSingleShot(true);
    // The message may already wait unread while the timer fires: read it first.
    connect(&deadline_, &QTimer::timeout, this, [this] {
        readAvailable();
        if (socket_.valid())
            drop();
    });
    deadline_.start(kReadDeadlineMilliseconds);
}

// Reads until received_ holds size bytes; false while more must come or once dropped.
bool HandOffConnection::readUpTo(std::size_t size)
{
    while (received_.size() < size) {
        char buffer[4096];
        const std::size_t missing = size - received_.size();
        const ssize_t count = ::recv(socket_.get(), buffer, missing < sizeof buffer ? missing : sizeof buffer, 0);
        if (count > 0) {
            received_.insert(received_.end(), buffer, buffer + count);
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
    if (!socket_.valid())
        return;
    if (!headerComplete_) {
        if (!readUpTo(kNumberSize))
            return;
        const std::uint32_t cbData = decodeNumber(reinterpret_cast<const unsigned char *>(received_.data()));
        if (cbData > kMaximumCbData) {
            drop();
            return;
        }
        headerComplete_ = true;
        wanted_ = kNumberSize + cbData;
    }
    if (readUpTo(wanted_))
        answer();
}

void HandOffConnection::answer()
{
    notifier_.setEnabled(false);
    deadline_.stop();
    const int reply = takeHandOff(received_.data() + kNumberSize, wanted_ - kNumberSize);
    const auto bytes = encodeNumber(static_cast<std::uint32_t>(reply));
    (void)::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    drop();
}

void HandOffConnection::drop()
{
    notifier_.setEnabled(false);
    deadline_.stop();
    socket_.reset();
    deleteLater();
}

} // namespace InstanceManager::detail
