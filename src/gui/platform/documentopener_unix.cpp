// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "documentopener.h"

#include "filedescriptor_unix.h"
#include "messages.h"
#include "programstart.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace documentopener {

namespace {

namespace programstart = brennwerk::programstart;
using brennwerk::FileDescriptor;

const QString opener = QStringLiteral("xdg-open");

int startResultOf(int error)
{
    switch (error) {
    case ENOENT:
        return programstart::fileNotFound;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
        return programstart::pathNotFound;
    case EACCES:
    case EPERM:
        return programstart::accessDenied;
    case ENOMEM:
        return programstart::outOfMemory;
    case EAGAIN:
        return programstart::outOfResources;
    case ENOEXEC:
    case ELIBBAD:
        return programstart::badFormat;
    default:
        return programstart::generalFailure;
    }
}

// What xdg-open's exit codes mean, as its manual gives them.
QString openerFailureText(const QString &fileName, int waitStatus)
{
    QString reason = QStringLiteral("Das Programm für diesen Dateityp meldet einen Fehler.");
    if (WIFEXITED(waitStatus)) {
        switch (WEXITSTATUS(waitStatus)) {
        case 1:
            reason = QStringLiteral("Der Aufruf von xdg-open ist fehlerhaft.");
            break;
        case 2:
            reason = QStringLiteral("Die Datei ist nicht vorhanden.");
            break;
        case 3:
            reason = QStringLiteral("Für diesen Dateityp ist kein Programm eingerichtet.");
            break;
        }
    }
    return QStringLiteral("%1 kann nicht geöffnet werden. %2").arg(fileName, reason);
}

template <typename Value>
bool readWhole(int fd, Value &value)
{
    ssize_t got;
    do
        got = ::read(fd, &value, sizeof value);
    while (got < 0 && errno == EINTR);
    return got == sizeof value;
}

void reapChild(pid_t child)
{
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Waits, without blocking the window, for the middle child to report how the
// opener ended, and shows a box over the owner when it failed.
class OpenerWatch : public QObject {
public:
    OpenerWatch(QWidget *owner, FileDescriptor statusPipe, pid_t middle, QString fileName)
        : QObject(owner)
        , m_owner(owner)
        , m_statusPipe(std::move(statusPipe))
        , m_middle(middle)
        , m_fileName(std::move(fileName))
        , m_notifier(m_statusPipe.get(), QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, &OpenerWatch::ended);
    }

private:
    void ended()
    {
        m_notifier.setEnabled(false);
        int status = 0;
        const bool reported = readWhole(m_statusPipe.get(), status);
        reapChild(m_middle);
        deleteLater();
        if (!reported || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            messages::fehler(m_owner, openerFailureText(m_fileName, status), messages::Wait::No);
    }

    QPointer<QWidget> m_owner;
    FileDescriptor m_statusPipe;
    pid_t m_middle;
    QString m_fileName;
    QSocketNotifier m_notifier;
};

void sendNumber(int fd, int number)
{
    [[maybe_unused]] const ssize_t written = ::write(fd, &number, sizeof number);
}

// Starts the opener on path without a shell. A middle child starts it and waits
// for it, so the opener may outlive this program and the window is never blocked;
// why the start failed comes back at once through a pipe that the successful exec
// closes, how the opener ended through a second pipe later.
int startOpener(QWidget *owner, const QString &path)
{
    const QString executable = QStandardPaths::findExecutable(opener);
    if (executable.isEmpty())
        return programstart::fileNotFound;

    // Between fork and exec only async-signal-safe calls are allowed, so
    // everything the children need is prepared here.
    std::vector<QByteArray> encoded{QFile::encodeName(executable), QFile::encodeName(path)};
    std::vector<char *> argv;
    for (QByteArray &text : encoded)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    int startEnds[2];
    if (::pipe2(startEnds, O_CLOEXEC) != 0)
        return startResultOf(errno);
    FileDescriptor startRead(startEnds[0]);
    FileDescriptor startWrite(startEnds[1]);
    int statusEnds[2];
    if (::pipe2(statusEnds, O_CLOEXEC) != 0)
        return startResultOf(errno);
    FileDescriptor statusRead(statusEnds[0]);
    FileDescriptor statusWrite(statusEnds[1]);

    const pid_t middle = ::fork();
    if (middle < 0)
        return startResultOf(errno);
    if (middle == 0) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::signal(SIGPIPE, SIG_DFL);
            ::execv(argv[0], argv.data());
        }
        if (child <= 0) {
            sendNumber(startWrite.get(), errno);
            ::_exit(127);
        }
        ::close(startWrite.get());
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        sendNumber(statusWrite.get(), status);
        ::_exit(0);
    }

    startWrite.reset();
    statusWrite.reset();
    int error = 0;
    if (readWhole(startRead.get(), error)) {
        reapChild(middle);
        return startResultOf(error);
    }
    new OpenerWatch(owner, std::move(statusRead), middle, QFileInfo(path).fileName());
    return programstart::started;
}

void open(QWidget *owner, const std::string &fileName)
{
    const QString path = locate(owner, fileName);
    if (path.isEmpty())
        return;
    const int result = startOpener(owner, path);
    if (brennwerk::startFailed(result))
        messages::fehler(owner, QString::fromStdString(brennwerk::startFailureText(result)));
}

} // namespace

void openPicture(QWidget *owner, brennwerk::BoardPicture picture)
{
    open(owner, brennwerk::pictureFileName(picture));
}

void openDataSheet(QWidget *owner)
{
    open(owner, brennwerk::dataSheetFileName);
}

} // namespace documentopener
