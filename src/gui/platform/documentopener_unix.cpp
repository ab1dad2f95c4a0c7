// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/platform/documentopener.h"

#include "core/system/filedescriptor_unix.h"
#include "core/system/programstart.h"
#include "gui/common/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/syscall.h>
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

void reapChild(pid_t child, int &status)
{
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
}

// Waits, without blocking the window, for the opener to end, and shows a box
// over the owner when it failed.
class OpenerWatch : public QObject {
public:
    OpenerWatch(QWidget *owner, FileDescriptor process, pid_t openerPid, QString fileName)
        : QObject(owner)
        , m_owner(owner)
        , m_process(std::move(process))
        , m_opener(openerPid)
        , m_fileName(std::move(fileName))
        , m_notifier(m_process.get(), QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, &OpenerWatch::ended);
    }

private:
    void ended()
    {
        m_notifier.setEnabled(false);
        int status = 0;
        reapChild(m_opener, status);
        deleteLater();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            messages::fehler(m_owner, openerFailureText(m_fileName, status), messages::Wait::No);
    }

    QPointer<QWidget> m_owner;
    FileDescriptor m_process;
    pid_t m_opener;
    QString m_fileName;
    QSocketNotifier m_notifier;
};

// How the opener is started: nothing of ours beyond standard input, output
// and error, SIGPIPE as a fresh program expects it, no signal blocked.
class SpawnSettings {
public:
    SpawnSettings()
    {
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
        ::posix_spawnattr_init(&attributes);
        sigset_t chosen;
        sigemptyset(&chosen);
        ::posix_spawnattr_setsigmask(&attributes, &chosen);
        sigaddset(&chosen, SIGPIPE);
        ::posix_spawnattr_setsigdefault(&attributes, &chosen);
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSettings()
    {
        ::posix_spawnattr_destroy(&attributes);
        ::posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSettings(const SpawnSettings &) = delete;
    SpawnSettings &operator=(const SpawnSettings &) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

// Starts the opener on path without a shell and as our own child, so that no
// process of ours waits beside it holding the port or a lock while a viewer
// stays open; a child process that never calls exec would keep every
// descriptor, close-on-exec or not. The start's failure comes back at once,
// how the opener ended later through its process descriptor. An opener that
// outlives this program is adopted by the system.
int startOpener(QWidget *owner, const QString &path)
{
    const QString executable = QStandardPaths::findExecutable(opener);
    if (executable.isEmpty())
        return programstart::fileNotFound;

    std::vector<QByteArray> encoded{QFile::encodeName(executable), QFile::encodeName(path)};
    std::vector<char *> argv;
    argv.reserve(encoded.size() + 1);
    for (QByteArray &text : encoded)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    const SpawnSettings settings;
    pid_t child = 0;
    const int error = ::posix_spawn(&child, argv[0], &settings.actions, &settings.attributes, argv.data(), environ);
    if (error != 0)
        return startResultOf(error);
    // Called directly: the <sys/pidfd.h> of Debian 12 declares it without C linkage.
    FileDescriptor process(static_cast<int>(::syscall(SYS_pidfd_open, child, 0)));
    // Without one (a kernel before 5.3) nothing tells when the opener ends;
    // it runs unwatched and is reaped when this program ends.
    if (!process.valid())
        return programstart::started;
    new OpenerWatch(owner, std::move(process), child, QFileInfo(path).fileName());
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

void openFolder(QWidget *owner, const QString &folder)
{
    // Without its last separator, so that a failure names the folder.
    const int result = startOpener(owner, QDir::cleanPath(folder));
    if (brennwerk::startFailed(result))
        messages::fehler(owner, QString::fromStdString(brennwerk::startFailureText(result)));
}

void openPicture(QWidget *owner, brennwerk::BoardPicture picture)
{
    open(owner, brennwerk::pictureFileName(picture));
}

void openDataSheet(QWidget *owner)
{
    open(owner, brennwerk::dataSheetFileName);
}

} // namespace documentopener
