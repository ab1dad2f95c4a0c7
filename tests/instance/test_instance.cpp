// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Starts real copies of instance_host with a private runtime folder and checks
// the hand-off between them; the test itself plays a first copy or a bad peer.
#include "instance/filelock_unix.h"
#include "instance/systemerror_unix.h"
#include "instance/unixsocketaddress_unix.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <memory>
#include <optional>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using InstanceManager::detail::FileDescriptor;
using InstanceManager::detail::FileLock;
using InstanceManager::detail::unixSocketAddress;

namespace {

// Checks the single-instance behaviour from outside, through what real processes print, how they
// exit and what they leave in the runtime folder. Copy starts and watches one process, while the
// socket helpers let the test speak the protocol itself: a four-byte length, the argument, a
// four-byte reply and a closing byte that confirms the reply. Each test gets a fresh folder, and
// most first wait for "running" so that a first copy is surely in place before a later one starts.
// This constant bounds the waits that should succeed long before; the program's own limit of 5 s
// is tested separately.
constexpr int generousWait = 30000;

// One copy of the host program; ended when the object goes.
class Copy {
public:
    Copy(const QString &folder, const QStringList &arguments, const QStringList &environment = {},
         const QString &workingFolder = {})
    {
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        variables.insert("BRENNWERK_RUNTIME_DIR", folder);
        // These entries go in after the runtime folder and can replace it:
        // "BRENNWERK_RUNTIME_DIR=" leaves that variable empty. The text is split at the first '=',
        // so a value may contain more of them.
        for (const QString &variable : environment)
            variables.insert(variable.section('=', 0, 0), variable.section('=', 1));
        process_.setProcessEnvironment(variables);
        process_.setWorkingDirectory(workingFolder);
        process_.start(INSTANCE_HOST, arguments);
    }
    ~Copy()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        // Closing its input lets the host quit normally and finalise, which removes its socket.
        // Killing is the fallback for a copy that does not react within 30 s, and the last wait
        // collects the ended process.
        process_.closeWriteChannel();
        if (!process_.waitForFinished(generousWait))
            process_.kill();
        process_.waitForFinished();
    }

    QProcess &process() { return process_; }
    bool running() const { return process_.state() != QProcess::NotRunning; }

    // Ended normally with exit code 0 and printed nothing: a later copy that handed off.
    bool endedQuietly()
    {
        // waitForFinished also returns false for a process that has already ended, so running() is
        // asked first. Exit code and output count only after that.
        return (!running() || process_.waitForFinished(generousWait)) && process_.exitStatus() == QProcess::NormalExit
            && process_.exitCode() == 0 && lines().isEmpty();
    }

    bool waitForLine(const QByteArray &line, int timeout = generousWait)
    {
        QDeadlineTimer deadline(timeout);
        for (;;) {
            if (lines().contains(line))
                return true;
            // The output is looked at once more, as the line may have come in between the check
            // above and the end of the process.
            if (!running() || deadline.hasExpired())
                return lines().contains(line);
            // No event loop runs in the test, so this wait is also what moves the process's output
            // and state forward. Its 100 ms only set how often the deadline is looked at.
            process_.waitForReadyRead(100);
        }
    }

    QList<QByteArray> lines()
    {
        // output_ keeps everything read so far, so each call returns the lines from the very
        // start, and asking for a line twice finds it twice.
        output_ += process_.readAllStandardOutput();
        QList<QByteArray> result = output_.split('\n');
        // The piece after the last newline is an unfinished line or empty: "started\nrun" gives
        // "started" alone, and no output at all gives an empty list.
        result.removeLast();
        return result;
    }

    QList<QByteArray> received()
    {
        QList<QByteArray> result;
        for (const QByteArray &line : lines())
            if (line.startsWith("received:"))
                result << line.mid(9);
        return result;
    }

    void tell(const QByteArray &line)
    {
        process_.write(line + '\n');
        // Without an event loop the written line would stay in the process object's buffer; this
        // wait pushes it into the pipe.
        process_.waitForBytesWritten();
    }

private:
    QProcess process_;
    QByteArray output_;
};

QByteArray number(std::uint32_t value)
{
    // Lowest byte first, whatever the machine's own order: 5 becomes 05 00 00 00, and 65537
    // becomes 01 00 01 00.
    const char bytes[] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
    return QByteArray(bytes, 4);
}

QByteArray message(const QByteArray &argument)
{
    // The length counts the closing NUL: "/a.hex" has 6 characters, so the number is 7 and the
    // whole message 11 bytes long.
    return number(std::uint32_t(argument.size() + 1)) + argument + '\0';
}

void setReceiveTimeout(int socket)
{
    // With this limit a blocking recv returns an error after 30 s, so a silent peer makes a test
    // fail instead of hanging it.
    const timeval timeout{generousWait / 1000, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
}

FileDescriptor connectTo(const QString &socketPath)
{
    const sockaddr_un address = unixSocketAddress(socketPath.toStdString());
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // A failed connection comes back as an empty descriptor, which the caller has to check with
    // valid().
    if (::connect(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return FileDescriptor();
    setReceiveTimeout(socket.get());
    return socket;
}

bool sendAll(int socket, const QByteArray &bytes)
{
    // One call is enough for the short messages here, and a partial send counts as failure. Empty
    // bytes succeed, which the rows that send nothing rely on.
    return ::send(socket, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
}

// At most size bytes, fewer when the peer closes first.
QByteArray receive(int socket, qsizetype size)
{
    QByteArray bytes;
    char buffer[256];
    while (bytes.size() < size) {
        // Asking for no more than is still missing leaves later bytes in the socket. The
        // confirming byte after a message is thus still there for receiveUntilClosed.
        const ssize_t count
            = ::recv(socket, buffer, size_t(std::min<qsizetype>(size - bytes.size(), sizeof buffer)), 0);
        if (count <= 0)
            break;
        bytes.append(buffer, count);
    }
    return bytes;
}

// Everything up to the peer's close; nothing when the peer keeps the line open.
std::optional<QByteArray> receiveUntilClosed(int socket)
{
    QByteArray bytes;
    char buffer[256];
    for (;;) {
        // A reset counts as a close too, as a peer that closes with unread data can cause one. A
        // timeout ends in the last branch and gives no value, which callers can tell from an empty
        // answer.
        const ssize_t count = ::recv(socket, buffer, sizeof buffer, 0);
        if (count > 0)
            bytes.append(buffer, count);
        else if (count == 0 || errno == ECONNRESET)
            return bytes;
        else
            return std::nullopt;
    }
}

mode_t permissions(const QString &path, bool *isSocket = nullptr)
{
    struct stat info {};
    // lstat looks at the entry itself, so a symbolic link is not followed. A missing path gives 0,
    // which matches none of the expected modes.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    if (isSocket)
        *isSocket = S_ISSOCK(info.st_mode);
    // The mask drops the file type and keeps the permission bits with set-user-ID, set-group-ID
    // and sticky, so a comparison with 0700 also notices those.
    return info.st_mode & 07777;
}

} // namespace

// Each test function and each data row begins with init(), so no lock, socket or setting of the
// folder carries over. Copies are local to a test and end before the next init() replaces the
// folder under them. The slots ending in _data only supply the rows for the test of the same name.
class TestInstance : public QObject {
    Q_OBJECT
private:
    // init() does not create this subfolder: the first copy has to, or a test that needs it in a
    // certain state makes it beforehand.
    QString folder() const { return temporary_->path() + "/run"; }
    QString socketPath() const { return folder() + "/brennwerk.socket"; }
    std::unique_ptr<QTemporaryDir> temporary_;

private slots:
    void init()
    {
        // Assigning the new folder destroys the previous QTemporaryDir, which removes its files
        // from the disk.
        temporary_ = std::make_unique<QTemporaryDir>();
        QVERIFY(temporary_->isValid());
    }

    // A relative name travels resolved in the later copy's working folder ("@"),
    // not in the first copy's.
    void handsOffFirstArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("file") << QStringList{"/daten/blink.hex"} << QByteArray("/daten/blink.hex");
        QTest::newRow("no argument") << QStringList{} << QByteArray("");
        QTest::newRow("blanks") << QStringList{"/home/a b/mein programm.hex"}
                                << QByteArray("/home/a b/mein programm.hex");
        QTest::newRow("three arguments") << QStringList{"/erste.hex", "zweite.hex", "dritte.hex"}
                                         << QByteArray("/erste.hex");
        QTest::newRow("umlauts") << QStringList{"/tmp/Übung ä.hex"} << QString("/tmp/Übung ä.hex").toLocal8Bit();
        QTest::newRow("relative name") << QStringList{"prog.hex"} << QByteArray("@/prog.hex");
        // The name is put behind the working folder but not tidied: "sub/.." stays in the path,
        // although no folder sub exists.
        QTest::newRow("relative folder") << QStringList{"sub/../prog.hex"} << QByteArray("@/sub/../prog.hex");
    }
    void handsOffFirstArgument()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, expected);
        QVERIFY(QDir(temporary_->path()).mkpath("a") && QDir(temporary_->path()).mkpath("b"));
        // The marker can be filled in only now, since the temporary path is not known when the
        // rows are made. "@/prog.hex" becomes the path of prog.hex in folder b, where the later
        // copy runs.
        expected.replace('@', QFile::encodeName(temporary_->filePath("b")));
        Copy first(folder(), {}, {}, temporary_->filePath("a"));
        QVERIFY(first.waitForLine("running"));
        Copy later(folder(), arguments, {}, temporary_->filePath("b"));
        QVERIFY(later.endedQuietly());
        QVERIFY(first.waitForLine("received:" + expected));
        // Comparing the whole list also catches a hand-off that was delivered twice.
        QCOMPARE(first.received(), QList<QByteArray>{expected});
    }

    // The test plays the first copy and reads the message as it arrives. A
    // first copy that keeps the connection without replying is given up after
    // a bounded wait, with exit code 1 and the reason.
    void sendsMessageAndObeysReply_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("outcome");
        const QByteArray one = number(1);
        QTest::newRow("file") << QStringList{"/daten/blink.hex"} << message("/daten/blink.hex") << one << "ends";
        QTest::newRow("no argument: cbData 1") << QStringList{} << number(1) + '\0' << one << "ends";
        QTest::newRow("three arguments") << QStringList{"/a.hex", "b.hex", "c.hex"} << message("/a.hex") << one
                                         << "ends";
        QTest::newRow("reply 0") << QStringList{"/a.hex"} << message("/a.hex") << number(0) << "runs on";
        // The four bytes FF read as -1 when signed. Like 0, this is a whole reply other than 1, so
        // the later copy goes on as a program of its own.
        QTest::newRow("reply -1") << QStringList{"/a.hex"} << message("/a.hex") << number(0xFFFFFFFF) << "runs on";
        QTest::newRow("closed without reply")
            << QStringList{"/a.hex"} << message("/a.hex") << QByteArray() << "runs on";
        // The same bytes as in the row before; only the outcome differs. It tells the test to keep
        // the connection open here and to close it there.
        QTest::newRow("no reply, kept open") << QStringList{"/a.hex"} << message("/a.hex") << QByteArray() << "fails";
        QTest::newRow("half a reply, kept open")
            << QStringList{"/a.hex"} << message("/a.hex") << one.left(2) << "fails";
    }
    void sendsMessageAndObeysReply()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, expected);
        QFETCH(QByteArray, reply);
        QFETCH(QString, outcome);
        // The test makes the folder itself, as no first copy does it here, and with mode 0700
        // because a copy refuses a folder that others may enter.
        QVERIFY(::mkdir(QFile::encodeName(folder()).constData(), 0700) == 0);
        FileLock instanceLock(folder().toStdString() + "/brennwerk.instance");
        // Holding this lock is what makes the test count as the first copy. Without it the started
        // copy would find the place free and take it.
        QVERIFY(instanceLock.tryLock());
        const sockaddr_un address = unixSocketAddress(socketPath().toStdString());
        FileDescriptor listening(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        QVERIFY(::bind(listening.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0);
        // The socket must be listening before the copy starts, so that its connection attempt
        // finds a peer.
        QVERIFY(::listen(listening.get(), 4) == 0);

        Copy later(folder(), arguments);
        pollfd waiting{listening.get(), POLLIN, 0};
        // accept alone would block for good if the copy did not connect; poll puts a limit on
        // that.
        QVERIFY(::poll(&waiting, 1, generousWait) == 1);
        FileDescriptor connection(::accept(listening.get(), nullptr, nullptr));
        QVERIFY(connection.valid());
        setReceiveTimeout(connection.get());
        QCOMPARE(receive(connection.get(), expected.size()), expected);
        QVERIFY(sendAll(connection.get(), reply));

        // The later copy says whether it took a reply of 1 in time: only then may the file be loaded.
        if (reply.size() == 4 || outcome == "fails") {
            // The row that closes without a reply is left out: there the copy still waits for this
            // side, and reading until it closes would run into its time limit. After a reply of 1
            // the single byte 01 is expected, after 0 or -1 nothing before the close.
            const std::optional<QByteArray> taken = receiveUntilClosed(connection.get());
            QVERIFY2(taken.has_value(), "the later copy kept the connection open");
            QCOMPARE(*taken, outcome == "ends" ? QByteArray(1, '\x01') : QByteArray());
        }
        if (outcome == "fails") {
            QVERIFY(later.process().waitForFinished(generousWait));
            QCOMPARE(later.process().exitCode(), 1);
            QVERIFY(later.process().readAllStandardError().contains(
                "Die Datei /a.hex konnte nicht an das laufende Brennwerk weitergegeben werden"));
            return;
        }
        // For the row without a reply this close is the answer itself; for the others the exchange
        // is already over.
        connection.reset();
        if (outcome == "runs on") {
            QVERIFY(later.waitForLine("running"));
            QVERIFY(later.running());
        } else {
            QVERIFY(later.endedQuietly());
        }
    }

    // The first copy replies before its callback runs, so later copies end while a
    // box of the callback is open; what they handed over comes in turn once it closes.
    void busyFirstCopy()
    {
        Copy first(folder(), {});
        QVERIFY(first.waitForLine("running"));
        first.tell("box");
        // Waiting for "armed" makes sure that the flag is set before the next copy hands anything
        // over. Otherwise its callback could run through without opening the box.
        QVERIFY(first.waitForLine("armed"));
        Copy boxed(folder(), {"/fehlt.hex"});
        QVERIFY(boxed.endedQuietly());
        QVERIFY(first.waitForLine("received:/fehlt.hex"));
        for (const char *name : {"/erste.hex", "/zweite.hex"}) {
            Copy later(folder(), {name});
            QVERIFY2(later.endedQuietly(), name);
        }
        // Both later copies have ended by now, so they had their reply, yet their files are not
        // reported while the box is open.
        QCOMPARE(first.received(), QList<QByteArray>{"/fehlt.hex"});

        first.tell("close");
        // The hand-offs come in order, so once the last is reported the earlier lines are there as
        // well and the list below can be compared.
        QVERIFY(first.waitForLine("received:/zweite.hex"));
        const QList<QByteArray> expected{"running",
                                         "armed",
                                         "received:/fehlt.hex",
                                         "closed:/fehlt.hex",
                                         "received:/erste.hex",
                                         "received:/zweite.hex"};
        // mid(1) leaves out "started". "closed" must still carry the first file's name, so the
        // text may not be replaced while the box is open.
        QCOMPARE(first.lines().mid(1), expected);
    }

    void severalCopiesAtOnce()
    {
        constexpr int count = 5;
        std::vector<std::unique_ptr<Copy>> copies;
        copies.reserve(count);
        for (int i = 0; i < count; ++i)
            copies.push_back(std::make_unique<Copy>(folder(), QStringList{QString("/kopie%1.hex").arg(i)}));

        // Three times the usual wait, 90 s, as five processes start and queue for the same lock
        // files.
        QDeadlineTimer deadline(3 * generousWait);
        auto ended
            = [&] { return std::count_if(copies.begin(), copies.end(), [](auto &copy) { return !copy->running(); }); };
        // running() changes only when the process object handles events, so each copy is given 50
        // ms in turn. A copy that has already ended returns at once.
        while (ended() < count - 1 && !deadline.hasExpired())
            for (auto &copy : copies)
                copy->process().waitForFinished(50);
        // One copy must win the race and keep running while the other four hand over to it. This
        // also guarantees that first is set below.
        QCOMPARE(ended(), count - 1);

        QList<QByteArray> handedOff;
        Copy *first = nullptr;
        for (int i = 0; i < count; ++i) {
            if (copies[i]->running()) {
                first = copies[i].get();
            } else {
                QVERIFY(copies[i]->endedQuietly());
                handedOff << QString("/kopie%1.hex").arg(i).toUtf8();
            }
        }
        // The order in which the copies arrive is open, so each name is looked for by itself. The
        // count afterwards shows that none came twice.
        for (const QByteArray &name : handedOff)
            QVERIFY2(first->waitForLine("received:" + name), name.constData());
        QCOMPARE(first->received().size(), count - 1);
    }

    void handOffBeforeCallbackIsStored()
    {
        // No callback is set in this copy until the line "callback" comes, so the first hand-off
        // finds nobody to tell and only its text is kept.
        Copy first(folder(), {}, {"INSTANCE_HOST_LATE=1"});
        QVERIFY(first.waitForLine("running"));
        Copy later(folder(), {"/frueh.hex"});
        QVERIFY(later.endedQuietly());
        first.tell("callback");
        QVERIFY(first.waitForLine("stored:/frueh.hex"));
        // Setting the callback does not replay the earlier hand-off: its text shows in "stored",
        // and only the next one is reported as received.
        QVERIFY(first.received().isEmpty());

        Copy another(folder(), {"/danach.hex"});
        QVERIFY(another.endedQuietly());
        QVERIFY(first.waitForLine("received:/danach.hex"));
    }

    // A later copy that connects before the first copy's event loop runs waits in the backlog.
    void handOffBeforeEventLoop()
    {
        Copy first(folder(), {}, {"INSTANCE_HOST_SERVE_DELAY_MS=2000"});
        // The socket appears during the start-up check, while the event loop is still held back
        // for 2 s. Waiting for "running" would miss that gap.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socketPath()), generousWait);
        Copy later(folder(), {"/wartet.hex"});
        QVERIFY(later.endedQuietly());
        QVERIFY(first.waitForLine("received:/wartet.hex"));
    }

    // A later copy that gave up told its user so: the running copy, once it takes
    // messages again, must not load that file after all.
    void handOffGivenUpIsDropped()
    {
        // The delay of 7 s is longer than the 5 s a later copy waits, so that copy gives up while
        // its message lies unread in the socket.
        Copy first(folder(), {}, {"INSTANCE_HOST_SERVE_DELAY_MS=7000"});
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socketPath()), generousWait);
        Copy later(folder(), {"/aufgegeben.hex"});
        QVERIFY(later.process().waitForFinished(generousWait));
        QCOMPARE(later.process().exitCode(), 1);
        QVERIFY(first.waitForLine("running", generousWait));
        Copy another(folder(), {"/danach.hex"});
        QVERIFY(another.endedQuietly());
        QVERIFY(first.waitForLine("received:/danach.hex"));
        // The message that was given up arrives whole but without the confirming byte, so only the
        // second file may be listed.
        QCOMPARE(first.received(), QList<QByteArray>{"/danach.hex"});
    }

    void mutexHeldTooLong()
    {
        Copy first(folder(), {});
        QVERIFY(first.waitForLine("running"));
        {
            // The test holds the lock that later copies need for handing over. It lives in this
            // block alone, so that the copy started after it can get through.
            FileLock mutex(folder().toStdString() + "/brennwerk.mutex");
            QVERIFY(mutex.tryLock());
            QElapsedTimer clock;
            clock.start();
            Copy later(folder(), {"/warten.hex"});
            QVERIFY(later.process().waitForFinished(generousWait));
            // Only the lower limit is checked, as a slow machine may take longer. Less than 5000
            // ms would mean the copy gave up early.
            QVERIFY2(clock.elapsed() >= 5000, QByteArray::number(clock.elapsed()).constData());
            QCOMPARE(later.process().exitCode(), 1);
            QCOMPARE(later.process().readAllStandardError(),
                     "Die Datei /warten.hex konnte nicht an das laufende Brennwerk weitergegeben werden: "
                     "es hat nicht innerhalb von 5 s geantwortet\n");
            // Not even "started" may appear: the copy has to end within the start-up check instead
            // of running as a second program.
            QVERIFY(later.lines().isEmpty());
        }
        Copy another(folder(), {"/danach.hex"});
        QVERIFY(another.endedQuietly());
        QVERIFY(first.waitForLine("received:/danach.hex"));
        QCOMPARE(first.received(), QList<QByteArray>{"/danach.hex"});
    }

    // The test sends a bad message itself; while it is pending a real hand-off must pass.
    void survivesMalformedMessages_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("closeAfterSending");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QList<QByteArray>>("received");
        const QByteArray one = number(1);
        // A peer that took the reply says so with the byte 1; anything else drops its message.
        const QByteArray taken(1, '\x01');
        // The length covers exactly the five letters, so the text ends there even without a NUL,
        // and the byte after them confirms the reply.
        QTest::newRow("no NUL") << number(5) + "abcde" + taken << false << one << QList<QByteArray>{"abcde"};
        // The text ends at the first NUL although the length covers six bytes, so "cd" is dropped.
        QTest::newRow("NUL inside") << number(6) + QByteArray("ab\0cd\0", 6) + taken << false << one
                                    << QList<QByteArray>{"ab"};
        // The length 4 covers "abc" and its NUL. The next byte is then "x" where 01 is expected,
        // so the message is answered but not delivered.
        QTest::newRow("bytes after cbData")
            << number(4) + QByteArray("abc\0xyz", 7) << false << one << QList<QByteArray>{};
        // A length of 0 is a valid message with an empty argument and is reported like one, so the
        // expected list holds one empty entry.
        QTest::newRow("cbData 0") << number(0) + taken << false << one << QList<QByteArray>{""};
        QTest::newRow("reply not taken, closed") << number(5) + "abcde" << true << one << QList<QByteArray>{};
        QTest::newRow("reply not taken, kept open") << number(5) + "abcde" << false << one << QList<QByteArray>{};
        // 100 bytes are announced and 3 arrive before the close, so the message stays incomplete
        // and gets no reply.
        QTest::newRow("cbData beyond the data, closed")
            << number(100) + "abc" << true << QByteArray() << QList<QByteArray>{};
        // The length alone decides here: the receiver has to drop the peer without waiting for
        // four gigabytes. The row after it is one byte above the limit of 65536.
        QTest::newRow("cbData huge") << number(0xFFFFFFFF) + "abc" << false << QByteArray() << QList<QByteArray>{};
        QTest::newRow("cbData above 64 KiB") << number(64 * 1024 + 1) << false << QByteArray() << QList<QByteArray>{};
        QTest::newRow("header cut short, closed")
            << QByteArray("\x05\x00", 2) << true << QByteArray() << QList<QByteArray>{};
        // The peer stays connected and silent, so the receiver itself has to end the connection
        // after a while. The stalled row needs the same with 3 of 10 bytes.
        QTest::newRow("nothing sent") << QByteArray() << false << QByteArray() << QList<QByteArray>{};
        QTest::newRow("part of the data, stalled")
            << number(10) + "abc" << false << QByteArray() << QList<QByteArray>{};
    }
    void survivesMalformedMessages()
    {
        QFETCH(QByteArray, sent);
        QFETCH(bool, closeAfterSending);
        QFETCH(QByteArray, reply);
        QFETCH(QList<QByteArray>, received);
        Copy first(folder(), {});
        QVERIFY(first.waitForLine("running"));
        FileDescriptor peer = connectTo(socketPath());
        QVERIFY(peer.valid());
        QVERIFY(sendAll(peer.get(), sent));
        // Only the sending side is closed, so the peer can still read a reply that comes
        // afterwards.
        if (closeAfterSending)
            ::shutdown(peer.get(), SHUT_WR);

        // The malformed peer is still pending at this point. A receiver that served one connection
        // at a time would hold up this copy.
        Copy later(folder(), {"/gesund.hex"});
        QVERIFY(later.endedQuietly());
        QVERIFY(first.waitForLine("received:/gesund.hex"));

        // Read to the end, so that surplus bytes after the reply would show up, and so would a
        // connection that stays open.
        const std::optional<QByteArray> answer = receiveUntilClosed(peer.get());
        QVERIFY2(answer.has_value(), "the receiver kept the connection open");
        QCOMPARE(*answer, reply);
        // What the test's own peer delivered comes first, as it had sent everything before the
        // later copy was started.
        QCOMPARE(first.received(), received + QList<QByteArray>{"/gesund.hex"});
        QVERIFY(first.running());
    }

    void dropsPeersOfOtherUsers()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to connect as another user");
        Copy first(folder(), {});
        QVERIFY(first.waitForLine("running"));
        // Let the other user reach the socket, so that only the peer check stands in the way.
        QVERIFY(::chmod(QFile::encodeName(temporary_->path()).constData(), 0711) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder()).constData(), 0711) == 0);
        QVERIFY(::chmod(QFile::encodeName(socketPath()).constData(), 0666) == 0);
        const sockaddr_un address = unixSocketAddress(socketPath().toStdString());
        // Address and message are built before the fork, because allocating memory in the child
        // would not be async-signal-safe.
        const QByteArray handOff = message("fremd.hex");

        const pid_t child = ::fork();
        // The child gives up its group before its user, since without root it could no longer
        // change the group. It leaves with _exit, so Qt's and the test's clean-up run in the
        // parent alone.
        if (child == 0) {
            // Only async-signal-safe calls here: 0 dropped, 1 answered, 2 could not connect, 3 no answer in time.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
            const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const timeval timeout{generousWait / 1000, 0};
            ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
                ::_exit(2);
            ::send(socket, handOff.constData(), size_t(handOff.size()), MSG_NOSIGNAL);
            char reply[4];
            const ssize_t count = ::recv(socket, reply, sizeof reply, 0);
            ::_exit(count == 0 || (count < 0 && errno == ECONNRESET) ? 0 : count > 0 ? 1 : 3);
        }
        QVERIFY(child > 0);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // A child ended by a signal has no exit code, so this is checked before the code is read.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        // The folder has to be private again, or the next copy would refuse it and the hand-off
        // below would fail for another reason.
        QVERIFY(::chmod(QFile::encodeName(folder()).constData(), 0700) == 0);

        Copy later(folder(), {"/eigen.hex"});
        QVERIFY(later.endedQuietly());
        QVERIFY(first.waitForLine("received:/eigen.hex"));
        QCOMPARE(first.received(), QList<QByteArray>{"/eigen.hex"});
    }

    void createsPrivateFolderAndSocket()
    {
        Copy first(folder(), {});
        QVERIFY(first.waitForLine("running"));
        // The folder is created by the copy, so these modes are the program's own doing. The exact
        // comparison also fails if they are stricter than expected.
        QCOMPARE(permissions(folder()), mode_t(0700));
        bool isSocket = false;
        QCOMPARE(permissions(socketPath(), &isSocket), mode_t(0600));
        QVERIFY(isSocket);
    }

    void refusesFolderOpenToOthers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("group may enter") << "mode 0750";
        // Group has no rights at all here, while others may write and enter, so a check of the
        // group bits alone would not be enough.
        QTest::newRow("others may write") << "mode 0703";
        QTest::newRow("symbolic link") << "link";
        QTest::newRow("other owner") << "owner";
    }
    void refusesFolderOpenToOthers()
    {
        QFETCH(QString, kind);
        const QByteArray path = QFile::encodeName(folder());
        const QByteArray target = QFile::encodeName(temporary_->path() + "/elsewhere");
        if (kind == "link") {
            // The target is a sound folder with mode 0700, so the link itself is the one reason
            // left to refuse.
            QVERIFY(::mkdir(target.constData(), 0700) == 0);
            QVERIFY(::symlink(target.constData(), path.constData()) == 0);
        } else {
            QVERIFY(::mkdir(path.constData(), 0700) == 0);
            // chmod sets the mode exactly, whereas mkdir's mode is cut by the umask. For the other
            // owner it stays 0700, so that ownership alone is wrong.
            QVERIFY(::chmod(path.constData(), kind == "mode 0750" ? 0750 : kind == "mode 0703" ? 0703 : 0700) == 0);
            if (kind == "owner" && ::chown(path.constData(), 65534, 65534) != 0)
                QSKIP("needs root to give the folder away");
        }
        Copy copy(folder(), {"a.hex"});
        QVERIFY(copy.process().waitForFinished(generousWait));
        QCOMPARE(copy.process().exitCode(), 1);
        QVERIFY(copy.process().readAllStandardError().contains(path));
        // A refused folder must stay untouched. QDir::System is needed to list a socket, which the
        // other filters would pass over.
        QVERIFY(QDir(folder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty());
    }

    // A session folder others may enter is passed over for the private one in /tmp.
    void sessionFolderOpenToOthers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("mode 0777") << "mode 0777";
        QTest::newRow("other owner") << "owner";
        QTest::newRow("missing") << "missing";
    }
    void sessionFolderOpenToOthers()
    {
        QFETCH(QString, kind);
        const QString session = temporary_->filePath("session");
        const QByteArray path = QFile::encodeName(session);
        if (kind != "missing") {
            QVERIFY(::mkdir(path.constData(), 0700) == 0);
            QVERIFY(::chmod(path.constData(), kind == "mode 0777" ? 0777 : 0700) == 0);
            if (kind == "owner" && ::chown(path.constData(), 65534, 65534) != 0)
                QSKIP("needs root to give the folder away");
        }
        const QString fallback = QString("/tmp/brennwerk-%1").arg(::geteuid());
        // The empty first entry overrides the folder that Copy sets, so the choice falls to
        // XDG_RUNTIME_DIR and then to the folder in /tmp.
        Copy copy(folder(), {"/a.hex"}, {"BRENNWERK_RUNTIME_DIR=", "XDG_RUNTIME_DIR=" + session});
        // A copy of the program running in the user's session takes the hand-off instead.
        QVERIFY(copy.waitForLine("running") || copy.endedQuietly());
        QCOMPARE(permissions(fallback), mode_t(0700));
        // The lock file shows that the folder in /tmp was really used and not merely present.
        QVERIFY(QFileInfo::exists(fallback + "/brennwerk.instance"));
        // The folder passed over must stay empty, and one that is missing must not be created.
        if (kind != "missing")
            QVERIFY(QDir(session).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty());
        else
            QVERIFY(!QFileInfo::exists(session));
    }

    // A copy started while the first is ending finds no socket: it waits for the
    // first copy's lock and takes its place.
    void startedWhileTheFirstEnds()
    {
        // With 1.5 s the end falls well within the 5 s the next copy is ready to wait.
        Copy first(folder(), {}, {"INSTANCE_HOST_END_DELAY_MS=1500"});
        QVERIFY(first.waitForLine("running"));
        first.tell("quit");
        // The finalisation removes the socket before the delay begins. This and the check below
        // pin down the moment when the process still lives but can no longer be reached.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(socketPath()), generousWait);
        QVERIFY(first.running());

        Copy next(folder(), {"/spaet.hex"});
        // This copy must not hand over, as nobody is there to take the file; it becomes the first
        // copy and runs on.
        QVERIFY(next.waitForLine("running"));
        QVERIFY(first.process().waitForFinished(generousWait));
        QCOMPARE(first.process().exitCode(), 0);

        // A further copy proves that the successor has a working socket of its own.
        Copy later(folder(), {"/danach.hex"});
        QVERIFY(later.endedQuietly());
        QVERIFY(next.waitForLine("received:/danach.hex"));
    }

    // The wait for the ending copy is bounded like the others.
    void firstCopyThatDoesNotEnd()
    {
        // 9 s is longer than the limit of 5 s, so the next copy has to give up while the first is
        // still ending.
        Copy first(folder(), {}, {"INSTANCE_HOST_END_DELAY_MS=9000"});
        QVERIFY(first.waitForLine("running"));
        first.tell("quit");
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(socketPath()), generousWait);

        QElapsedTimer clock;
        clock.start();
        Copy next(folder(), {"/spaet.hex"});
        QVERIFY(next.process().waitForFinished(generousWait));
        QCOMPARE(next.process().exitCode(), 1);
        // The error must name the socket, as no running copy could be reached through it.
        QVERIFY(next.process().readAllStandardError().contains(QFile::encodeName(socketPath())));
        QVERIFY2(clock.elapsed() >= 5000, QByteArray::number(clock.elapsed()).constData());
    }

    void staleSocketAndNormalEnd()
    {
        {
            Copy crashed(folder(), {});
            QVERIFY(crashed.waitForLine("running"));
            // A killed process runs no finalisation, so its socket file stays behind, as the check
            // after this block confirms.
            crashed.process().kill();
            QVERIFY(crashed.process().waitForFinished(generousWait));
        }
        QVERIFY(QFileInfo::exists(socketPath()));

        // The leftover file must not be mistaken for a running copy: this one has to take its
        // place and receive hand-offs.
        Copy first(folder(), {});
        QVERIFY(first.waitForLine("running"));
        Copy later(folder(), {"/nach.hex"});
        QVERIFY(later.endedQuietly());
        QVERIFY(first.waitForLine("received:/nach.hex"));

        first.tell("quit");
        QVERIFY(first.process().waitForFinished(generousWait));
        QCOMPARE(first.process().exitCode(), 0);
        // After a normal end the socket file is gone, unlike after the kill above.
        QVERIFY(!QFileInfo::exists(socketPath()));
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file is
// included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestInstance)
#include "test_instance.moc"
