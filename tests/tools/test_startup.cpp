// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/pseudoterminal.h"
#include "core/system/version.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>

namespace {

// Runs the built programs as child processes and judges them from outside, by their output, exit
// code, windows and hold on a serial port. Each test starts from a fresh temporary folder and an
// environment whose runtime folder cannot be created, so the window program fails to start unless
// a test replaces that setting. The failure tests and the option tests rely on this default; the
// signal test supplies a usable folder and a pseudo-terminal as the board. A virtual X server
// keeps the message box off the real desktop. Waits are in milliseconds.
constexpr int generousWait = 30000;

// A virtual X display for the test's own, real desktop session.
class VirtualDisplay {
public:
    // With -displayfd 1 the X server picks a free display number itself and writes it to standard
    // output once it accepts clients. The line "99" becomes the name ":99". If the server does not
    // start, ends early or stays silent, the name remains empty, which the caller has to check.
    VirtualDisplay()
    {
        m_server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        m_server.waitForStarted(generousWait);
        QDeadlineTimer deadline(generousWait);
        // Waits in slices of 100 ms so that a server that has died ends the loop early instead of
        // using up the whole deadline.
        while (!m_server.canReadLine() && m_server.state() == QProcess::Running && !deadline.hasExpired())
            m_server.waitForReadyRead(100);
        const QByteArray number = m_server.readLine().trimmed();
        if (!number.isEmpty())
            m_name = ":" + QString::fromLatin1(number);
    }
    ~VirtualDisplay()
    {
        // Asks the server to end and waits for it, so that the QProcess member is not destroyed
        // while its process still runs.
        m_server.terminate();
        m_server.waitForFinished();
    }
    QString name() const { return m_name; }

    // Runs xdotool on this display; its output.
    QByteArray xdotool(const QStringList &arguments) const
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Replaces the DISPLAY inherited from the session; otherwise the key presses would go to
        // the user's own desktop.
        environment.insert("DISPLAY", m_name);
        tool.setProcessEnvironment(environment);
        tool.start("xdotool", arguments);
        tool.waitForFinished(generousWait);
        return tool.readAllStandardOutput().trimmed();
    }

private:
    QProcess m_server;
    QString m_name;
};

} // namespace

// The real program when it cannot start: the reason on standard error, and in a
// box where there is a display to show it.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Replacing the pointer deletes the previous test's folder, so no settings or runtime
        // files carry over, not even between data rows.
        m_temp = std::make_unique<QTemporaryDir>();
        QFile blocker(m_temp->filePath("file"));
        // Opening for writing is what creates the empty file that stands in the way of the runtime
        // folder.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }

    void failureWithoutDisplayOnlyOnStandardError()
    {
        QProcess program;
        // The offscreen platform lets the window program run without any X server.
        program.setProcessEnvironment(environment({{"QT_QPA_PLATFORM", "offscreen"}}));
        program.start(BRENNWERK_BINARY_DIR "/brennwerk", {});
        // The program must end by itself: one that waited for someone to close a box would run
        // into this timeout.
        QVERIFY(program.waitForFinished(generousWait));
        QCOMPARE(program.exitCode(), 1);
        QVERIFY(program.readAllStandardError().contains(QFile::encodeName(runtimeFolder())));
    }

    // Before the single-instance check, which fails here, and without a
    // display; as GNU programs do, whatever else the command line holds.
    void answersOptionsWithoutDisplay_data()
    {
        // The path is relative to the build folder, because the upload tool is built in a
        // subfolder of its own.
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firstLine");
        const QString version = QString::fromLatin1(brennwerk::version);
        const QString windowHelp = "Aufruf: brennwerk [HEXDATEI]";
        const QString uploadHelp = "Aufruf: brennwerk-upload [--schnell] [--] HEXDATEI PORT [PORT ...]";
        QTest::newRow("window --version")
            << "brennwerk" << QStringList{"--version"} << "brennwerk (Brennwerk) " + version;
        QTest::newRow("window --help") << "brennwerk" << QStringList{"--help"} << windowHelp;
        // The option comes after a file name here and must still win over opening the file.
        QTest::newRow("window file --help") << "brennwerk" << QStringList{"blink.hex", "--help"} << windowHelp;
        QTest::newRow("upload --version")
            << "tools/upload/brennwerk-upload" << QStringList{"--version"} << "brennwerk-upload (Brennwerk) " + version;
        QTest::newRow("upload --version file port")
            << "tools/upload/brennwerk-upload" << QStringList{"--version", "blink.hex", "3"}
            << "brennwerk-upload (Brennwerk) " + version;
        QTest::newRow("upload --schnell --help")
            << "tools/upload/brennwerk-upload" << QStringList{"--schnell", "--help"} << uploadHelp;
    }

    void answersOptionsWithoutDisplay()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstLine);
        QProcess process;
        // Keeps the unusable runtime folder, so exit code 0 also shows that the option was
        // answered before that folder was needed.
        process.setProcessEnvironment(environment({}));
        process.start(BRENNWERK_BINARY_DIR "/" + program, arguments);
        QVERIFY(process.waitForFinished(generousWait));
        QCOMPARE(process.readAllStandardError(), QByteArray());
        QCOMPARE(process.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
        QCOMPARE(lines.constFirst(), firstLine);
        // The licence line may stand anywhere after the first line, and only the version rows ask
        // for it.
        if (arguments.contains("--version"))
            QVERIFY(lines.contains("Lizenz GPLv3+: GNU GPL Version 3 oder neuer <https://gnu.org/licenses/gpl.html>."));
    }

    void failureOnADesktopShowsABox()
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
            QSKIP("needs Xvfb and xdotool");
        // Declared before the program, so it is destroyed after it and the X server outlives its
        // client even when a check fails.
        VirtualDisplay display;
        QVERIFY(!display.name().isEmpty());
        QProcess program;
        program.setProcessEnvironment(environment({{"DISPLAY", display.name()}}));
        program.start(BRENNWERK_BINARY_DIR "/brennwerk", {});
        QVERIFY(program.waitForStarted(generousWait));

        // With --sync xdotool blocks until a matching window is visible; the helper's timeout
        // bounds that. The anchors accept only the exact title. The output has one window id per
        // line.
        const QByteArray box = display.xdotool({"search", "--sync", "--onlyvisible", "--name", "^Brennwerk$"});
        QVERIFY2(!box.isEmpty(), "no box appeared");
        // The program waits for the user to read it.
        QVERIFY(!program.waitForFinished(500));
        // No window manager runs on this display to hand out the keyboard focus, so the box gets
        // it explicitly before the Return key is sent. Several windows may match; the first is
        // used.
        display.xdotool({"windowfocus", "--sync", box.split('\n').constFirst()});
        display.xdotool({"key", "Return"});
        QVERIFY(program.waitForFinished(generousWait));
        QCOMPARE(program.exitCode(), 1);
        QVERIFY(program.readAllStandardError().contains(QFile::encodeName(runtimeFolder())));
    }

    void terminationSignalsCloseTheWindow_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("session ends (SIGTERM)") << SIGTERM;
        QTest::newRow("Ctrl+C (SIGINT)") << SIGINT;
        QTest::newRow("terminal closed (SIGHUP)") << SIGHUP;
    }

    // Ended by a signal, the program closes as by its close button: it ends
    // normally and lets go of its port, so that the next program to open
    // it, while the board still holds its end, does not find it taken.
    void terminationSignalsCloseTheWindow()
    {
        QFETCH(int, number);
        PseudoTerminal board;
        // Opened before the program starts, because a terminal in exclusive mode refuses further
        // opens by ordinary users. The mode belongs to the terminal, not to a descriptor, so it
        // can be read here. O_NOCTTY keeps the terminal from becoming the test's controlling one.
        const brennwerk::FileDescriptor look(::open(board.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
        QVERIFY(look.valid());
        QFile settings(m_temp->filePath("brennwerk.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        // The first section selects port 3, the second maps COM3 to the pseudo-terminal, so the
        // program opens the board simulated here.
        settings.write(
            "[Einstellungen]\ncom=3\n\n[Schnittstellen]\nCOM3=" + QByteArray::fromStdString(board.slavePath()) + "\n");
        // Writes the buffered text to disk before the program reads it.
        settings.close();
        const QString runtime = m_temp->filePath("run");
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QProcess program;
        program.setProcessEnvironment(environment({{"QT_QPA_PLATFORM", "offscreen"},
                                                   {"BRENNWERK_HOME", m_temp->path()},
                                                   {"BRENNWERK_RUNTIME_DIR", runtime}}));
        program.start(BRENNWERK_BINARY_DIR "/brennwerk", {});
        QVERIFY(program.waitForStarted(generousWait));
        // The exclusive mode shows that the program is up and has its port. A signal sent earlier
        // could arrive during startup and end it by the default action.
        QTRY_VERIFY_WITH_TIMEOUT(exclusive(look.get()), generousWait);

        QCOMPARE(::kill(static_cast<pid_t>(program.processId()), number), 0);
        QVERIFY(program.waitForFinished(generousWait));
        // QProcess reports a process killed by a signal as CrashExit, so this tells an orderly
        // close from the default action.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // The terminal is still open here and on the board's side, so the mode does not vanish
        // with a last close; the program has to give it up itself.
        QVERIFY(!exclusive(look.get()));
    }

private:
    // A failed query counts as not exclusive.
    static bool exclusive(int fd)
    {
        int flag = 0;
        return ::ioctl(fd, TIOCGEXCL, &flag) == 0 && flag != 0;
    }

    // A runtime folder that cannot be made: its parent is a file.
    QString runtimeFolder() const { return m_temp->filePath("file/run"); }

    QProcessEnvironment environment(const QList<std::pair<QString, QString>> &variables) const
    {
        QProcessEnvironment result = QProcessEnvironment::systemEnvironment();
        // Without these two, Qt chooses its platform from DISPLAY or from what the test passes in,
        // not from the session that runs the tests.
        result.remove("QT_QPA_PLATFORM");
        result.remove("WAYLAND_DISPLAY");
        result.insert("BRENNWERK_RUNTIME_DIR", runtimeFolder());
        // Applied last, so a test can override the defaults above, as the signal test does with
        // BRENNWERK_RUNTIME_DIR.
        for (const auto &[name, value] : variables)
            result.insert(name, value);
        return result;
    }

    std::unique_ptr<QTemporaryDir> m_temp;
};

// The test needs no GUI application of its own; only the programs it starts do.
QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
