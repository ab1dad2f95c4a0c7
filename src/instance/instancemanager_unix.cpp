// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "instance/instancemanager.h"

#include "core/system/commandline.h"
#include "instance/filelock_unix.h"
#include "instance/handoff.h"
#include "instance/handoffsender_unix.h"
#include "instance/handoffserver_unix.h"
#include "instance/runtimefolder_unix.h"
#include "instance/systemerror_unix.h"
#include "instance/unixsocketaddress_unix.h"

#include <QCoreApplication>
#include <QPointer>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

// Two locks play the named mutex: "brennwerk.instance" is held by the first copy for
// its whole life, so it tells a later copy that a first copy runs; "brennwerk.mutex"
// is held only while a first copy sets up its socket and while a later copy hands
// off, so later copies wait until the socket exists and take turns.
namespace InstanceManager {

namespace {

using namespace detail;

constexpr std::chrono::milliseconds mutexWait{handOffWaitMs};

struct FirstCopy {
    FileLock instanceLock;
    FileDescriptor listeningSocket;
    std::string socketPath;
};

std::unique_ptr<FirstCopy> firstCopy;
QPointer<HandOffServer> server;

FileDescriptor listenAt(const std::string &path)
{
    const sockaddr_un address = unixSocketAddress(path);
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.valid())
        throwSystemError(errno, path);
    // Only a copy that crashed leaves a socket here, since the caller holds the instance lock.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throwSystemError(errno, path);
    const mode_t previousMask = ::umask(0177);
    const int bound = ::bind(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address);
    const int bindError = errno;
    ::umask(previousMask);
    if (bound != 0)
        throwSystemError(bindError, path);
    if (::listen(socket.get(), SOMAXCONN) != 0)
        throwSystemError(errno, path);
    return socket;
}

} // namespace

namespace detail {

std::string absolutePath(const std::string &path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

} // namespace detail

bool startupCheck(int argc, char **argv)
{
    const std::string folder = runtimeFolder();
    const std::string argument = handOffArgument(brennwerk::commandArguments(argc, argv));
    FileLock mutex(folder + "/brennwerk.mutex");
    // Another copy is stuck in its hand-off: this one cannot hand over either.
    if (!mutex.lockWithin(mutexWait))
        throw std::runtime_error(handOffFailureText(argument));

    const std::string socketPath = folder + "/brennwerk.socket";
    FileLock instanceLock(folder + "/brennwerk.instance");
    if (!instanceLock.tryLock()) {
        if (const std::optional<int> reply = sendHandOff(socketPath, argument))
            return *reply > 0;
        // The first copy is ending: its socket is gone, its lock not yet. It ends soon;
        // then this copy takes its place.
        if (!instanceLock.lockWithin(mutexWait))
            throwSystemError(ECONNREFUSED, socketPath);
    }
    FileDescriptor listeningSocket = listenAt(socketPath);
    firstCopy = std::make_unique<FirstCopy>(FirstCopy{std::move(instanceLock), std::move(listeningSocket), socketPath});
    return false;
}

void serve()
{
    if (firstCopy && !server)
        server = new HandOffServer(firstCopy->listeningSocket.get(), QCoreApplication::instance());
}

void finalise()
{
    delete server;
    if (firstCopy) {
        ::unlink(firstCopy->socketPath.c_str());
        firstCopy->listeningSocket.reset();
    }
    ReceivedParam.clear();
}

} // namespace InstanceManager
