// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Ports that another program holds, the way Linux terminal programs hold
// them, and the holds we take ourselves: each against a pseudo-terminal and
// a real other process.
#include "common/pseudoterminal.h"
#include "serial/comline.h"
#include "support/boardprocess.h"
#include "upload/upload.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using State = brennwerk::ComLine::State;

namespace {

constexpr int port = 3;

// A child process that opens the device and makes it an exclusive tty
// until it is released; then it clears the mode, as a terminal program does
// when it closes the port, since the test's own end keeps the tty open.
class ExclusiveHolder {
public:
    explicit ExclusiveHolder(const std::string &device)
    {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(m_release) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(m_release[1]);
            const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY);
            const char done = fd >= 0 && ::ioctl(fd, TIOCEXCL) == 0 ? '1' : '0';
            (void)!::write(ready[1], &done, 1);
            char ignored;
            (void)!::read(m_release[0], &ignored, 1);
            ::ioctl(fd, TIOCNXCL);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(m_release[0]);
        char done = 0;
        m_held = ::read(ready[0], &done, 1) == 1 && done == '1';
        ::close(ready[0]);
    }
    ~ExclusiveHolder()
    {
        ::close(m_release[1]);
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
    }
    bool held() const { return m_held; }

private:
    pid_t m_pid = -1;
    int m_release[2] = {-1, -1};
    bool m_held = false;
};

// The PID of a process that has ended and been reaped.
pid_t deadPid()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

QByteArray lockContent(pid_t pid)
{
    return QByteArray::number(pid).rightJustified(10, ' ') + '\n';
}

} // namespace

class TestPortLocks : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_pty = std::make_unique<PseudoTerminal>();
        m_locks = std::make_unique<QTemporaryDir>();
        m_ports = std::make_unique<brennwerk::PortTable>([this](int n) {
            return n == port ? m_pty->slavePath() : std::string("/nonexistent/ttyS") + std::to_string(n - 1);
        });
        m_ports->setLockFolders({m_locks->path().toStdString()});
    }

    void busyWhileAnotherProgramHoldsIt_data()
    {
        QTest::addColumn<QString>("hold");
        QTest::addColumn<QString>("holder");
        QTest::newRow("flock") << "flock"
                               << "flock (PID";
        QTest::newRow("exclusive tty") << "exclusive"
                                       << "test_portlocks (PID";
        QTest::newRow("lock file of a live process") << "lockfile"
                                                     << "sleep (PID";
    }
    void busyWhileAnotherProgramHoldsIt()
    {
        QFETCH(QString, hold);
        QFETCH(QString, holder);
        const QString device = QString::fromStdString(m_pty->slavePath());
        QProcess peer;
        std::unique_ptr<ExclusiveHolder> exclusive;
        if (hold == "flock") {
            // util-linux flock holds the lock while its command runs.
            peer.start("flock", {"--exclusive", "--close", device, "sleep", "30"});
            QVERIFY(peer.waitForStarted());
            QTRY_VERIFY(QProcess::execute("flock", {"--nonblock", device, "true"}) == 1);
        } else if (hold == "exclusive") {
            exclusive = std::make_unique<ExclusiveHolder>(m_pty->slavePath());
            QVERIFY(exclusive->held());
        } else {
            peer.start("sleep", {"30"});
            QVERIFY(peer.waitForStarted());
            writeLock(lockContent(static_cast<pid_t>(peer.processId())));
        }

        brennwerk::ComLine line(*m_ports);
        QCOMPARE(line.oeffnen(port), 0);
        QCOMPARE(line.state(), State::OpenFailed);
        const QString reason = QString::fromStdString(line.openFailureReason());
        QVERIFY2(reason.startsWith(device + " ist belegt von " + holder), qPrintable(reason));
        // Nothing went out on the line.
        line.sendeByte(0);
        QVERIFY(m_ports->device(port) == nullptr);

        peer.kill();
        peer.waitForFinished();
        exclusive.reset();
        QCOMPARE(line.oeffnen(port), port);
        line.schliessen();
    }

    // While we hold the port, terminal programs see it busy: our flock, our
    // lock file with our PID; both go with the close.
    void weHoldWhatOthersLookAt()
    {
        const QString device = QString::fromStdString(m_pty->slavePath());
        brennwerk::ComLine line(*m_ports);
        QCOMPARE(line.oeffnen(port), port);
        QCOMPARE(QProcess::execute("flock", {"--nonblock", device, "true"}), 1);
        QFile lock(lockPath());
        QVERIFY(lock.open(QIODevice::ReadOnly));
        QCOMPARE(lock.readAll(), lockContent(::getpid()));
        lock.close();

        // A second table in this program is another holder as well.
        brennwerk::PortTable other([this](int) { return m_pty->slavePath(); });
        brennwerk::ComLine second(other);
        QCOMPARE(second.oeffnen(port), 0);

        line.schliessen();
        QVERIFY(!QFile::exists(lockPath()));
        QCOMPARE(QProcess::execute("flock", {"--nonblock", device, "true"}), 0);
    }

    void staleLockIsReplaced_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("dead process") << lockContent(deadPid());
        QTest::newRow("no number") << QByteArray("\n");
    }
    void staleLockIsReplaced()
    {
        QFETCH(QByteArray, content);
        writeLock(content);
        brennwerk::ComLine line(*m_ports);
        QCOMPARE(line.oeffnen(port), port);
        QFile lock(lockPath());
        QVERIFY(lock.open(QIODevice::ReadOnly));
        QCOMPARE(lock.readAll(), lockContent(::getpid()));
        line.schliessen();
    }

    // Without a folder we may write to there is no lock file of ours, but
    // another program's lock is honoured all the same.
    void lockFolderNotWritable()
    {
        const std::string missing = m_locks->filePath("missing").toStdString();
        m_ports->setLockFolders({missing, m_locks->path().toStdString()});
        QProcess peer;
        peer.start("sleep", {"30"});
        QVERIFY(peer.waitForStarted());
        writeLock(lockContent(static_cast<pid_t>(peer.processId())));
        brennwerk::ComLine line(*m_ports);
        QCOMPARE(line.oeffnen(port), 0);
        peer.kill();
        peer.waitForFinished();

        m_ports->setLockFolders({missing});
        QCOMPARE(line.oeffnen(port), port);
        QVERIFY(QDir(QString::fromStdString(missing)).isEmpty());
        line.schliessen();
    }

    void openFailureReasons_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "/nonexistent/ttyUSB7"
                                 << "/nonexistent/ttyUSB7 gibt es nicht";
        QTest::newRow("not a serial device") << "/dev/null"
                                             << "/dev/null ist keine serielle Schnittstelle";
        QTest::newRow("no permission")
            << "NOACCESS"
            << "keine Berechtigung für NOACCESS (der Benutzer muss in der Gruppe dialout sein)";
    }
    void openFailureReasons()
    {
        QFETCH(QString, device);
        QFETCH(QString, reason);
        if (device == "NOACCESS") {
            if (::geteuid() == 0)
                QSKIP("root opens every device");
            device = m_locks->filePath("ttyNoAccess");
            QFile file(device);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.setPermissions(QFileDevice::ReadOwner);
            reason.replace("NOACCESS", device);
        }
        brennwerk::PortTable ports([&device](int) { return device.toStdString(); });
        brennwerk::ComLine line(ports);
        QCOMPARE(line.oeffnen(1), 0);
        QCOMPARE(QString::fromStdString(line.openFailureReason()), reason);
        QCOMPARE(line.oeffnen(0), 0);
        QCOMPARE(line.openFailureReason(), std::string("keine Schnittstelle"));
    }

    // The command line names the holder in its one line and ends with 4.
    void uploadRefusesABusyPort()
    {
        const QString device = QString::fromStdString(m_pty->slavePath());
        QProcess peer;
        peer.start("flock", {"--exclusive", "--close", device, "sleep", "30"});
        QVERIFY(peer.waitForStarted());
        QTRY_VERIFY(QProcess::execute("flock", {"--nonblock", device, "true"}) == 1);
        const QString hexFile = m_locks->filePath("empty.hex");
        QFile hex(hexFile);
        QVERIFY(hex.open(QIODevice::WriteOnly));
        hex.write(":0200000012C02C\r\n:00000001FF\r\n");
        hex.close();

        brennwerk::TransferEvents unseen;
        const auto outcome = brennwerk::upload(hexFile.toStdString(), *m_ports, port, unseen);
        QCOMPARE(outcome.exitCode, int(brennwerk::exitPortFailed));
        const QString message = QString::fromStdString(outcome.message);
        QVERIFY2(
            message.startsWith("Schnittstelle kann nicht geöffnet werden: " + device + " ist belegt von flock (PID "),
            qPrintable(message));
        peer.kill();
        peer.waitForFinished();
    }

    // A second brennwerk-upload while the first one uploads to the simulated
    // board: the board keeps its end of the pseudo-terminal open, but the
    // port is the first upload's, and that is the one named.
    void uploadNamesTheUploadThatHoldsABoard()
    {
        BoardProcess board;
        QVERIFY2(board.start({"--role=bootloader"}), qPrintable(board.errorString()));
        const QString hexFile = m_locks->filePath("full.hex");
        QFile hex(hexFile);
        QVERIFY(hex.open(QIODevice::WriteOnly));
        // Every page up to 58: the first upload takes seconds.
        hex.write(":0200000012C02C\r\n:02075A0011117B\r\n:00000001FF\r\n");
        hex.close();
        QProcess first;
        first.start(BRENNWERK_BINARY_DIR "/tools/upload/brennwerk-upload", {hexFile, board.devicePath()});
        QVERIFY(first.waitForStarted());
        // Its first page sent: it holds the port.
        first.setReadChannel(QProcess::StandardError);
        QVERIFY(first.waitForReadyRead(10000));
        QProcess second;
        second.start(BRENNWERK_BINARY_DIR "/tools/upload/brennwerk-upload", {hexFile, board.devicePath()});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitCode(), int(brennwerk::exitPortFailed));
        const QString reason = QString::fromUtf8(second.readAllStandardError()).section('\n', 0, 0);
        QCOMPARE(reason,
                 QString("brennwerk-upload: Schnittstelle kann nicht geöffnet werden: %1 ist belegt von "
                         "brennwerk-upload (PID %2)")
                     .arg(board.devicePath())
                     .arg(first.processId()));
        QVERIFY(first.waitForFinished(60000));
        QCOMPARE(first.exitCode(), 0);
    }

private:
    QString lockPath() const
    {
        QString name = QString::fromStdString(m_pty->slavePath()).mid(5);
        return m_locks->filePath("LCK.." + name.replace('/', '_'));
    }

    void writeLock(const QByteArray &content)
    {
        QFile lock(lockPath());
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(content);
    }

    std::unique_ptr<PseudoTerminal> m_pty;
    std::unique_ptr<QTemporaryDir> m_locks;
    std::unique_ptr<brennwerk::PortTable> m_ports;
};

QTEST_GUILESS_MAIN(TestPortLocks)
#include "test_portlocks.moc"
