#include "documentopener.h"

#include "filedescriptor_unix.h"
#include "programstart.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace documentopener {

namespace {

namespace programstart = brennwerk::programstart;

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

void reportError(int fd, int error)
{
    [[maybe_unused]] const ssize_t written = ::write(fd, &error, sizeof error);
}

// Starts program without a shell and without waiting for it. A short-lived
// middle child starts it and ends at once, so the program outlives us and
// leaves no zombie. Why the start failed comes back through a pipe that the
// successful exec closes.
int startDetached(const QString &program, const QStringList &arguments)
{
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty())
        return programstart::fileNotFound;

    // Between fork and exec only async-signal-safe calls are allowed, so
    // everything the children need is prepared here.
    std::vector<QByteArray> encoded{QFile::encodeName(executable)};
    for (const QString &argument : arguments)
        encoded.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &text : encoded)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return startResultOf(errno);
    brennwerk::FileDescriptor readEnd(ends[0]);
    brennwerk::FileDescriptor writeEnd(ends[1]);

    const pid_t middle = ::fork();
    if (middle < 0)
        return startResultOf(errno);
    if (middle == 0) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::signal(SIGPIPE, SIG_DFL);
            ::execv(argv[0], argv.data());
        }
        if (child <= 0)
            reportError(writeEnd.get(), errno);
        ::_exit(child > 0 ? 0 : 127);
    }

    writeEnd.reset();
    int error = 0;
    ssize_t got;
    do
        got = ::read(readEnd.get(), &error, sizeof error);
    while (got < 0 && errno == EINTR);
    while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    return got == sizeof error ? startResultOf(error) : programstart::started;
}

} // namespace

int openPicture(brennwerk::BoardPicture picture, const QString &folder)
{
    return startDetached(opener, {folder + QString::fromStdString(brennwerk::pictureFileName(picture))});
}

void openDataSheet(QWidget *, const QString &folder)
{
    startDetached(opener, {folder + QString::fromStdString(brennwerk::dataSheetFileName)});
}

} // namespace documentopener
