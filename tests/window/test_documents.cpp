// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/boardprocess.h"
#include "support/windowtestbase.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder name a shell would split, unquote or run parts of.
const QString awkwardFolder = QStringLiteral("Brenn werk \"Test\" 'a'; touch injected & $(touch injected)");

// Creates the file or empties an old one, then gives its owner read, write and execute rights. A
// failed QVERIFY marks the test as failed but returns only from this helper, so the caller runs
// on. The documents and desktop files go through here too, where the execute right does not
// matter.
void writeExecutable(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closed before anything starts it: Linux refuses to execute a file that is still open for
    // writing.
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// The processes started below pid, and those they started, as /proc shows them.
QList<qint64> descendants(qint64 pid)
{
    // Parent to children, the reverse of what /proc offers, so the tree can be walked downwards
    // from pid.
    QMultiHash<qint64, qint64> children;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid …"; the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        // Counts from the last closing parenthesis: "812 (a) b) S 640 …" leaves "S 640 …", so
        // field 0 is the state and field 1 the parent, 640, whatever the name holds.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children.insert(fields[1].toLongLong(), entry.toLongLong());
    }
    QList<qint64> found;
    QList<qint64> parents{pid};
    // Breadth first: a process found is queued as a parent in turn. pid itself is not part of the
    // result. The links between the processes must still stand, since /proc shows a process whose
    // parent has ended under the one that adopted it.
    while (!parents.isEmpty()) {
        const qint64 parent = parents.takeFirst();
        for (const qint64 child : children.values(parent)) {
            found << child;
            parents << child;
        }
    }
    return found;
}

// Each open file of a process beyond standard input, output and error, as
// device and inode, with the name /proc gives it.
QHash<QPair<quint64, quint64>, QString> openFiles(qint64 pid)
{
    QHash<QPair<quint64, quint64>, QString> files;
    const QString folder = QString("/proc/%1/fd/").arg(pid);
    // The entries are links, many of them to sockets, pipes and terminals, which QDir lists only
    // with System; Files alone would leave out a serial port.
    for (const QString &entry : QDir(folder).entryList(QDir::Files | QDir::System)) {
        struct stat status;
        // stat follows the link, so device and inode are those of the open file itself. They match
        // between two processes even where the descriptor numbers differ. A descriptor closed
        // since the listing fails here and is passed over.
        if (entry.toInt() <= 2 || ::stat(QFile::encodeName(folder + entry).constData(), &status) != 0)
            continue;
        char target[4096];
        // readlink writes no terminating NUL, so its length goes along to the string; after a
        // failure (-1) the name is empty, but the file still counts. Two descriptors of the same
        // file share one entry.
        const ssize_t length = ::readlink(QFile::encodeName(folder + entry).constData(), target, sizeof target);
        files.insert({quint64(status.st_dev), quint64(status.st_ino)},
                     QString::fromLocal8Bit(target, length > 0 ? length : 0));
    }
    return files;
}

// Notes every message box shown while it exists, also one that another watcher
// closes at once.
class BoxSpy : public QObject {
public:
    // A filter on the application object sees the events of the widgets before they do, so the box
    // need not be known beforehand.
    BoxSpy() { QApplication::instance()->installEventFilter(this); }
    ~BoxSpy() override { QApplication::instance()->removeEventFilter(this); }
    bool seen() const { return m_seen; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox *>(object))
            m_seen = true;
        // False passes the event on; the box is shown as if nobody watched.
        return false;
    }

private:
    // Stays true once set, so a test takes a new spy before the click it watches.
    bool m_seen = false;
};

} // namespace

// The document buttons with a stand-in for the system's opener on PATH.
class TestDocuments : public WindowTestBase {
    Q_OBJECT
private slots:
    // Runs once, before the first init changes either value; cleanup puts both back after each
    // test row.
    void initTestCase()
    {
        m_path = qgetenv("PATH");
        m_workingDir = QDir::currentPath();
    }

    // Runs before each data row, so that no recorded call, document or folder is carried over from
    // one row to the next. The fixture is made here, with the awkward folder, in place of the base
    // class's init.
    void init() override
    {
        // Replacing the pointer also deletes the folder of the row before. cleanup has left that
        // folder by then, as the working directory was inside it.
        m_temp = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(m_temp->path()).mkpath("bin"));
        QVERIFY(QDir(m_temp->path()).mkpath("calls"));
        QVERIFY(QDir(m_temp->path()).mkpath(awkwardFolder));
        m_home = m_temp->filePath(awkwardFolder);
        makeFixture(m_home);
        m_fixture->rememberPort(0);
        for (const char *file : {"bestueckbild.jpg", "verdrahtbild.jpg", "chipblatt.pdf"})
            writeExecutable(m_home + '/' + file, "document");
        // The user's and the system's data folders, under the test's control.
        qputenv("XDG_DATA_HOME", m_temp->filePath("data-home").toUtf8());
        // The order counts: "local" is searched before "system", and the message about a missing
        // document lists them in this order.
        qputenv("XDG_DATA_DIRS", (m_temp->filePath("local") + ':' + m_temp->filePath("system")).toUtf8());
        // Whatever a shell would run lands here.
        QDir::setCurrent(m_temp->path());
    }

    // Puts back PATH and the working directory only. The two data folder variables need no
    // restoring, as init sets them anew; a test that changes others has to deal with them itself.
    void cleanup() override
    {
        WindowTestBase::cleanup();
        qputenv("PATH", m_path);
        QDir::setCurrent(m_workingDir);
    }

    void documentReachesTheOpenerWhole_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("file");
        QTest::newRow("layout picture") << "Lageplanbtn"
                                        << "bestueckbild.jpg";
        QTest::newRow("circuit picture") << "SchaltskizzeBtn"
                                         << "verdrahtbild.jpg";
        QTest::newRow("data sheet") << "DatenblattBtn"
                                    << "chipblatt.pdf";
    }
    // The path of each document runs through the awkward folder. It has to arrive as one argument,
    // character for character; a shell on the way would split it at the blanks or run the touch
    // commands in it.
    void documentReachesTheOpenerWhole()
    {
        QFETCH(QString, button);
        QFETCH(QString, file);
        installRecordingOpener();
        start();

        const auto boxes = closingMessageBoxes([&] {
            click(button);
            // A QVERIFY that fails in here leaves only the lambda, so the checks after it still
            // run on what was recorded.
            QVERIFY(waitUntil([this] { return !calls().isEmpty(); }));
        });
        QVERIFY(boxes.isEmpty());
        const QStringList recorded = calls();
        QCOMPARE(recorded.size(), 1);
        QCOMPARE(argumentsOf(recorded[0]), QStringList{m_home + '/' + file});
        // The touch commands in the folder's name would have made this file in the working
        // directory, which init set to the temporary folder.
        QVERIFY(!QFile::exists(m_temp->filePath("injected")));
    }

    void failedStart_data()
    {
        QTest::addColumn<QByteArray>("opener");
        QTest::addColumn<QString>("message");
        // An empty opener stands for none: failedStart then writes no xdg-open at all.
        QTest::newRow("opener missing") << QByteArray() << "Programm nicht gefunden";
        // The file may be executed, but the kernel knows no format for it, so the start itself
        // fails. A shell would have run it as a script instead.
        QTest::newRow("opener no program")
            << QByteArray("no program, no interpreter line\n") << "Sonstiger Fehler (11)";
    }
    void failedStart()
    {
        QFETCH(QByteArray, opener);
        QFETCH(QString, message);
        if (!opener.isEmpty())
            writeExecutable(m_temp->filePath("bin/xdg-open"), opener);
        // Our folder alone, without the former PATH: an xdg-open installed on the system would
        // otherwise be found and started.
        qputenv("PATH", m_temp->filePath("bin").toUtf8());
        start();

        for (const QString button : {"Lageplanbtn", "SchaltskizzeBtn", "DatenblattBtn"}) {
            // No wait after the click, unlike in openerEndsWithError: there the box depends on a
            // process that has to end first.
            const auto boxes = closingMessageBoxes([&] { click(button); });
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].caption, QString("Fehler"));
            QCOMPARE(boxes[0].text, message);
            QCOMPARE(boxes[0].icon, QMessageBox::Critical);
            QCOMPARE(boxes[0].buttons, QStringList{"OK"});
        }
    }

    // A copy without the document: no error, but what was looked for and
    // where, and the user's own folder for documents, which "Ordner öffnen"
    // makes where it is missing and shows.
    void missingDocumentNamesFileAndFolders_data()
    {
        QTest::addColumn<bool>("openFolder");
        QTest::newRow("read and closed") << false;
        QTest::newRow("folder opened") << true;
    }
    void missingDocumentNamesFileAndFolders()
    {
        QFETCH(bool, openFolder);
        QVERIFY(QFile::remove(m_home + "/verdrahtbild.jpg"));
        installRecordingOpener();
        start();
        const QString userFolder = m_temp->filePath("data-home/brennwerk/");
        QList<ShownBox> shown;
        QTimer answering;
        // Answers the box itself, because the row decides which button is pressed. The timer keeps
        // firing while the click is still waiting in the box's own event loop.
        connect(&answering, &QTimer::timeout, [&] {
            QMessageBox *box = shownMessageBox();
            if (!box)
                return;
            ShownBox record{box->windowTitle(), box->text(), box->icon(), {}};
            QAbstractButton *chosen = nullptr;
            for (QAbstractButton *button : box->buttons()) {
                record.buttons << button->text();
                if (button->text() == (openFolder ? "Ordner öffnen" : "OK"))
                    chosen = button;
            }
            // Recorded before the click that closes the box: the wait below ends when a record
            // exists and no box is left.
            shown << record;
            chosen->click();
        });
        answering.start(5);
        click("SchaltskizzeBtn");
        QVERIFY(waitUntil([&] { return !shown.isEmpty() && !shownMessageBox(); }));
        answering.stop();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, QString("Informationen"));
        QCOMPARE(shown[0].icon, QMessageBox::Information);
        QCOMPARE(shown[0].buttons, (QStringList{"OK", "Ordner öffnen"}));
        // The folders stand in the order of the search: the program's own, the user's from
        // XDG_DATA_HOME, then the two from XDG_DATA_DIRS.
        QCOMPARE(shown[0].text,
                 "Die Datei verdrahtbild.jpg wurde nicht gefunden. Gesucht in:\n" + m_home + "/\n" + userFolder + '\n'
                     + m_temp->filePath("local/brennwerk/") + '\n' + m_temp->filePath("system/brennwerk/")
                     + "\n\nDiese Kopie von Brennwerk hat die Unterlage nicht dabei. Die Datei unter genau diesem "
                       "Namen, etwa die Fassung der Schule, in den eigenen Ordner für die Unterlagen legen:\n"
                     + userFolder + "\n„Ordner öffnen“ zeigt ihn und legt ihn an, wo er fehlt.");
        if (!openFolder) {
            // Gives an opener started by mistake time to leave its record; checked at once, the
            // empty list would prove little.
            QTest::qWait(200);
            QVERIFY(calls().isEmpty());
            QVERIFY(!QFileInfo::exists(userFolder));
            return;
        }
        QVERIFY(waitUntil([this] { return !calls().isEmpty(); }));
        QVERIFY(QFileInfo(userFolder).isDir());
        // userFolder ends in a slash, as the message shows it; the opener gets the path without
        // one, hence cleanPath.
        QCOMPARE(argumentsOf(calls().constFirst()), QStringList{QDir::cleanPath(userFolder)});
    }

    // An installed copy finds its documents in the system's data folders.
    void documentFromDataFolder()
    {
        // The copy beside the program has to go, so that the search gets as far as the last
        // folder, "system".
        QVERIFY(QFile::remove(m_home + "/chipblatt.pdf"));
        QVERIFY(QDir(m_temp->path()).mkpath("system/brennwerk"));
        writeExecutable(m_temp->filePath("system/brennwerk/chipblatt.pdf"), "document");
        installRecordingOpener();
        start();
        QVERIFY(closingMessageBoxes([&] {
                    click("DatenblattBtn");
                    QVERIFY(waitUntil([this] { return !calls().isEmpty(); }));
                }).isEmpty());
        QCOMPARE(argumentsOf(calls().constFirst()), QStringList{m_temp->filePath("system/brennwerk/chipblatt.pdf")});
    }

    // The opener starts, then ends with an error: the box comes when it ends.
    void openerEndsWithError_data()
    {
        QTest::addColumn<QByteArray>("opener");
        QTest::addColumn<QString>("message");
        // The pause keeps the opener running for a moment after its start, so the error can only
        // come from its end. Status 3 has a message of its own; status 4 and an end by a signal
        // share the other.
        QTest::newRow("no program for the type")
            << QByteArray("#!/bin/sh\nsleep 0.2\nexit 3\n") << "Für diesen Dateityp ist kein Programm eingerichtet.";
        QTest::newRow("viewer failed") << QByteArray("#!/bin/sh\nexit 4\n")
                                       << "Das Programm für diesen Dateityp meldet einen Fehler.";
        // $$ is the shell's own process number: it ends by a signal and has no exit status.
        QTest::newRow("killed") << QByteArray("#!/bin/sh\nkill -9 $$\n")
                                << "Das Programm für diesen Dateityp meldet einen Fehler.";
    }
    void openerEndsWithError()
    {
        QFETCH(QByteArray, opener);
        QFETCH(QString, message);
        writeExecutable(m_temp->filePath("bin/xdg-open"), opener);
        qputenv("PATH", m_temp->filePath("bin").toUtf8() + ':' + m_path);
        start();
        BoxSpy spy;
        const auto boxes = closingMessageBoxes([&] {
            click("Lageplanbtn");
            // The box comes some time after the click and may be closed again at once. Looking for
            // an open box could miss it; the spy remembers it.
            QVERIFY(waitUntil([&spy] { return spy.seen(); }));
        });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].caption, QString("Fehler"));
        QCOMPARE(boxes[0].text, "bestueckbild.jpg kann nicht geöffnet werden. " + message);
    }

    // An opener that waits for its viewer, as xdg-open does outside a desktop:
    // neither holds anything of ours, so the port and its lock stay free for
    // an upload in the window and, once it is closed, for brennwerk-upload.
    void viewerThatStaysOpenHoldsNothingOfOurs_data()
    {
        QTest::addColumn<bool>("realOpener");
        QTest::newRow("stand-in waiting for the viewer") << false;
        QTest::newRow("xdg-open in its generic mode") << true;
    }
    void viewerThatStaysOpenHoldsNothingOfOurs()
    {
        QFETCH(bool, realOpener);
        BoardProcess board;
        QVERIFY2(board.start({"--role=bootloader"}), qPrintable(board.errorString()));
        m_fixture->mapPort(3, board.devicePath());
        // Replaces port 0 that init had remembered; it has to be done before start.
        m_fixture->rememberPort(3);
        // The viewer notes its process and stays open.
        const QString viewerFile = m_temp->filePath("viewer");
        // Lies in "bin" and not in the awkward folder: the desktop file's Exec line names it
        // without quotes, so the path must hold no blanks.
        const QByteArray viewerProgram = m_temp->filePath("bin/viewer").toUtf8();
        // The number is written to a ".part" file and moved into place, so the test never reads it
        // half written. exec keeps the process number, so the one noted is that of the sleeping
        // process.
        writeExecutable(viewerProgram,
                        "#!/bin/sh\necho $$ > '" + viewerFile.toUtf8() + ".part'\nmv '" + viewerFile.toUtf8()
                            + ".part' '" + viewerFile.toUtf8() + "'\nexec sleep 60\n");
        const QByteArray display = qgetenv("DISPLAY");
        const auto restoreDisplay = qScopeGuard([display] { qputenv("DISPLAY", display); });
        if (realOpener) {
            if (QStandardPaths::findExecutable("xdg-open").isEmpty())
                QSKIP("xdg-open is not installed");
            // No desktop it knows: it runs the program for the type itself and waits for it.
            for (const char *name :
                 {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                  "MATE_DESKTOP_SESSION_ID", "WAYLAND_DISPLAY", "BROWSER"})
                qunsetenv(name);
            // Only named: xdg-open looks up a program for the type where a display is named.
            qputenv("DISPLAY", ":0");
            qputenv("XDG_CONFIG_HOME", m_temp->filePath("config").toUtf8());
            // The system's type database; the program comes from the user's data folder.
            qputenv("XDG_DATA_DIRS", "/usr/share");
            QVERIFY(QDir(m_temp->path()).mkpath("data-home/applications"));
            QVERIFY(QDir(m_temp->path()).mkpath("config"));
            writeExecutable(m_temp->filePath("data-home/applications/viewer.desktop"),
                            "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + viewerProgram
                                + " %f\nMimeType=application/pdf;\n");
            // Makes our viewer the default for PDF files. With XDG_CONFIG_HOME pointing here, the
            // settings of whoever runs the test have no say.
            writeExecutable(m_temp->filePath("config/mimeapps.list"),
                            "[Default Applications]\napplication/pdf=viewer.desktop\n");
        } else {
            // Neither exec nor "&": the shell stays and waits until the viewer ends.
            writeExecutable(m_temp->filePath("bin/xdg-open"), "#!/bin/sh\n'" + viewerProgram + "' \"$1\"\n");
        }
        qputenv("PATH", m_temp->filePath("bin").toUtf8() + ':' + m_path);
        // The HEX file is loaded from the start, ready for the upload further down.
        start({BRENNWERK_TEST_DATA "/blink.hex"});
        QVERIFY(closingMessageBoxes([&] {
                    click("DatenblattBtn");
                    QVERIFY(waitUntil([&] { return QFile::exists(viewerFile); }));
                }).isEmpty());
        QFile pidFile(viewerFile);
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        const qint64 viewer = pidFile.readAll().trimmed().toLongLong();
        // Ends the viewer however the test is left; otherwise it would sleep on for up to a
        // minute.
        const auto stopViewer = qScopeGuard([viewer] { ::kill(pid_t(viewer), SIGTERM); });

        const auto ours = openFiles(QCoreApplication::applicationPid());
        // The test started the board itself, not the window, so what the board's processes hold is
        // left out of the comparison.
        const QList<qint64> boardProcesses = descendants(board.processId()) << board.processId();
        const QList<qint64> started = descendants(QCoreApplication::applicationPid());
        // Without this check a search that found no process at all would pass as "nothing held".
        QVERIFY(started.contains(viewer));
        QStringList heldOfOurs;
        for (const qint64 pid : started) {
            if (boardProcesses.contains(pid))
                continue;
            const auto held = openFiles(pid);
            for (auto file = held.begin(); file != held.end(); ++file) {
                // Compared by device and inode: a descriptor inherited from us is found under any
                // number, and the failure message names the process and the file.
                if (ours.contains(file.key()))
                    heldOfOurs << QString("process %1 holds %2").arg(pid).arg(file.value());
            }
        }
        QVERIFY2(heldOfOurs.isEmpty(), qPrintable(heldOfOurs.join('\n')));

        QVERIFY(closingMessageBoxes([&] { click("UebernehmenBtn"); }).isEmpty());
        const auto boxes = closingMessageBoxes([&] {
            click("UebertragenBtn");
            QVERIFY(m_fixture->waitForLine());
        });
        // The description may be evaluated even when the check holds, and boxes[0] must not be
        // touched in an empty list.
        QVERIFY2(boxes.isEmpty(), boxes.isEmpty() ? "" : qPrintable(boxes[0].text));
        QVERIFY(window().findChild<QLabel *>("Image1")->isVisible());

        // The window has to be gone first: brennwerk-upload is a process of its own and needs the
        // same port.
        m_fixture->destroyWindow();
        QProcess upload;
        upload.start(BRENNWERK_BINARY_DIR "/tools/upload/brennwerk-upload",
                     {BRENNWERK_TEST_DATA "/blink.hex", board.devicePath()});
        QVERIFY(upload.waitForFinished(60000));
        QVERIFY2(upload.exitCode() == 0, upload.readAllStandardError().constData());
        // Signal 0 sends nothing and only asks whether the process exists. The viewer must still
        // be there, or both uploads would have proved nothing about one that stays open.
        QCOMPARE(::kill(pid_t(viewer), 0), 0);
    }

    // The real xdg-open with no program for the type and no display.
    void realOpenerWithoutHandler()
    {
        if (QStandardPaths::findExecutable("xdg-open").isEmpty())
            QSKIP("xdg-open is not installed");
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "BROWSER"})
            qunsetenv(name);
        // Neither this folder nor the "system" one is made in this test, so xdg-open finds no
        // default program and no desktop file there.
        qputenv("XDG_CONFIG_HOME", m_temp->filePath("config").toUtf8());
        qputenv("XDG_DATA_DIRS", m_temp->filePath("system").toUtf8());
        start();
        BoxSpy spy;
        const auto boxes = closingMessageBoxes([&] {
            click("DatenblattBtn");
            // A longer limit than elsewhere, as the real script sets the pace here.
            QVERIFY(waitUntil([&spy] { return spy.seen(); }, 20000));
        });
        QCOMPARE(boxes.size(), 1);
        // Only the beginning is compared: which of the two explanations follows depends on the
        // exit status the installed xdg-open chooses.
        QVERIFY2(boxes[0].text.startsWith("chipblatt.pdf kann nicht geöffnet werden."), qPrintable(boxes[0].text));
    }

private:
    // Each call leaves a file with its arguments, each ended by a NUL.
    void installRecordingOpener()
    {
        const QString calls = m_temp->filePath("calls");
        // The quoted "$@" keeps each argument whole, and printf repeats its format for each of
        // them. $$ gives each call a file of its own.
        writeExecutable(
            m_temp->filePath("bin/xdg-open"),
            "#!/bin/sh\n"
            "folder='"
                + calls.toUtf8()
                + "'\n"
                  // Written aside and moved in whole, so the test never reads half a call.
                  "printf '%s\\0' \"$@\" > \"$folder/part-$$\" && mv \"$folder/part-$$\" \"$folder/call-$$\"\n");
        qputenv("PATH", m_temp->filePath("bin").toUtf8() + ':' + m_path);
    }

    // Lists finished calls only: a record still being written is named "part-…" and does not
    // match.
    QStringList calls() const { return QDir(m_temp->filePath("calls")).entryList({"call-*"}, QDir::Files); }

    QStringList argumentsOf(const QString &call) const
    {
        QFile file(m_temp->filePath("calls/" + call));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList arguments;
        for (const QByteArray &argument : file.readAll().split('\0'))
            arguments << QString::fromUtf8(argument);
        // Each argument ends in a NUL, so the split yields one empty piece too many: "a\0b\0"
        // gives "a", "b" and "". An unreadable record has already returned an empty list, which
        // fails the caller's comparison.
        arguments.removeLast();
        return arguments;
    }

    QByteArray m_path;
    QString m_workingDir;
    // The program's folder for this row, with the awkward name; it lies inside m_temp and goes
    // with it.
    QString m_home;
    std::unique_ptr<QTemporaryDir> m_temp;
};

QTEST_MAIN(TestDocuments)
#include "test_documents.moc"
