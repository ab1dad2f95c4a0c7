// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/mainform.h"
#include "gui/pages/uploadpage.h"
#include "instance/filelock_unix.h"
#include "instance/instancemanager.h"
#include "support/filebytes.h"
#include "support/windowtestbase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

// The window of this process is the first copy; later copies are the real
// program started beside it.
class TestHandOff : public WindowTestBase {
    Q_OBJECT
private slots:
    // This process takes the role of the first copy. The runtime folder goes into the environment
    // before startupCheck(), and the programs started later inherit it, so they meet this process
    // and not a Brennwerk the user has running. If a check here fails, Qt Test runs none of the
    // test functions.
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        qputenv("BRENNWERK_RUNTIME_DIR", m_runtime.path().toUtf8());
        char name[] = "brennwerk";
        char *argv[] = {name, nullptr};
        QVERIFY(!InstanceManager::startupCheck(1, argv));
        InstanceManager::serve();
    }

    void cleanupTestCase() { InstanceManager::finalise(); }

    // Runs before each test function and each data row. The window is started here, so one is
    // there to take the file before any later copy runs.
    void init() override
    {
        WindowTestBase::init();
        start();
    }

    void fileComesToTheFirstCopy_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain name") << "blink.hex";
        // This name would come out wrong if a step on the way split it at blanks or took quotes or
        // the semicolon as syntax.
        QTest::newRow("blanks and quotes") << "my \"first\" prog; v2.hex";
    }
    void fileComesToTheFirstCopy()
    {
        QFETCH(QString, fileName);
        const QString path = m_fixture->filePath(fileName);
        // QFile::copy() refuses to overwrite, so a file left under this name would fail the next
        // line.
        QFile::remove(path);
        QVERIFY(QFile::copy(BRENNWERK_TEST_DATA "/blink.hex", path));

        // The further arguments must change nothing: the first one alone reaches the window.
        QCOMPARE(runLaterCopy({path, "ignored", "also ignored"}), 0);
        QCOMPARE(window().windowTitle(), "Brennwerk [" + fileName + "]");
        QCOMPARE(window().uploadPage().hexDatei(), path);
        QVERIFY(memoText().startsWith(":10000000"));
    }

    // A name in Latin-1 on a system that speaks UTF-8, as old archives and
    // USB sticks bring them: its bytes reach the file, and the title reads.
    void latin1NameComesToTheFirstCopy()
    {
        const QByteArray folder = QFile::encodeName(m_fixture->folder());
        const QByteArray blink = fileBytes(BRENNWERK_TEST_DATA "/blink.hex");
        // The escape ends at the full stop, which is no hexadecimal digit, so the name holds the
        // single byte E9. It goes straight to open() because a QString path would be encoded anew,
        // as two bytes in UTF-8.
        const int file = ::open((folder + "/caf\xE9.hex").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(file >= 0);
        QCOMPARE(::write(file, blink.constData(), std::size_t(blink.size())), ssize_t(blink.size()));
        ::close(file);

        // The bytes themselves on the command line, as a shell passes them.
        QProcess copy;
        copy.setProcessChannelMode(QProcess::ForwardedChannels);
        // The shell gets the program as $0 and the path as $1. printf %b turns the text \0351 into
        // one byte, octal 351 = 233 = 0xE9, and the quotes keep the path in one piece. With exec
        // the program replaces the shell, so the exit code checked below is its own.
        copy.start("/bin/sh",
                   {"-c", R"sh(exec "$0" "$(printf '%b' "$1")")sh", BRENNWERK_BINARY_DIR "/brennwerk",
                    QFile::decodeName(folder) + "/caf\\0351.hex"});
        QVERIFY(waitUntil([&copy] { return copy.state() == QProcess::NotRunning; }, 20000));
        QCOMPARE(copy.exitCode(), 0);
        QCOMPARE(window().windowTitle(), QString::fromUtf8("Brennwerk [café.hex]"));
        QVERIFY(memoText().startsWith(":10000000"));
    }

    // Started in another folder with a relative name: the file of that folder.
    void relativeNameFromAnotherFolder()
    {
        QTemporaryDir other;
        QVERIFY(QFile::copy(BRENNWERK_TEST_DATA "/blink.hex", other.filePath("prog.hex")));
        QFile sameName(QDir::current().filePath("prog.hex"));
        // With a prog.hex in this process's own folder, a name resolved there would also find a
        // file to load.
        QVERIFY(!sameName.exists());

        QCOMPARE(runLaterCopy({"prog.hex"}, other.path()), 0);
        QCOMPARE(window().uploadPage().hexDatei(), other.filePath("prog.hex"));
        QCOMPARE(window().windowTitle(), QString("Brennwerk [prog.hex]"));
        QVERIFY(memoText().startsWith(":10000000"));
    }

    void withoutArgumentOnlyComesToFront()
    {
        // Something must be shown beforehand, or a hand-off that wrongly emptied the view or the
        // title would go unnoticed.
        window().ladeHexDatei(BRENNWERK_TEST_DATA "/blink.hex");
        const QString shown = memoText();
        QCOMPARE(runLaterCopy({}), 0);
        QCOMPARE(window().windowTitle(), QString("Brennwerk [blink.hex]"));
        QCOMPARE(memoText(), shown);
        QVERIFY(window().isVisible());
        QVERIFY(!window().isMinimized());
    }

    void unreadableFileIsShownInTheFirstCopy()
    {
        QList<ShownBox> boxes;
        int exitCode = -1;
        // The box opens in this process while runLaterCopy() is still waiting or just after, so
        // the whole run happens inside closingMessageBoxes(). The copy still ends with 0: its exit
        // code tells whether the hand-over worked, not whether the file could be read.
        boxes = closingMessageBoxes([&] { exitCode = runLaterCopy({"/nonexistent/gone.hex"}); });
        QCOMPARE(exitCode, 0);
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].text.startsWith("Datei /nonexistent/gone.hex kann nicht geöffnet werden."));
        QCOMPARE(window().windowTitle(), QString("Brennwerk"));
    }

    // Hand-offs that come while the box of an earlier one is open are answered at
    // once and loaded in turn after it closes; the last one stays shown.
    void busyWindowTakesFilesInTurn()
    {
        const QString last = m_fixture->filePath("zuletzt.hex");
        QFile::remove(last);
        QVERIFY(QFile::copy(BRENNWERK_TEST_DATA "/blink.hex", last));
        QStringList boxTexts;
        QList<int> exitCodes;
        bool acting = false;
        QTimer watcher;
        watcher.setInterval(5);
        // Works from the event loop while a box is open. The first box stays open until two more
        // copies have handed over and ended; only then is it clicked away. The second box is
        // clicked at once. The acting flag turns away ticks that arrive during the nested runs,
        // which would otherwise treat the same box again.
        connect(&watcher, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (acting || !box || !box->isVisible())
                return;
            acting = true;
            boxTexts << box->text();
            if (boxTexts.size() == 1) {
                for (const QString &path : {QString("/nonexistent/zweite.hex"), last})
                    exitCodes << runLaterCopy({path});
            }
            box->buttons().constFirst()->click();
            acting = false;
        });
        watcher.start();
        // Prepended because the two codes from the watcher may already be in the list when this
        // call returns. The order is then erste, zweite, zuletzt.
        exitCodes.prepend(runLaterCopy({"/nonexistent/erste.hex"}));
        QVERIFY(waitUntil([&] { return window().uploadPage().hexDatei() == last; }));
        watcher.stop();

        QCOMPARE(exitCodes, QList<int>({0, 0, 0}));
        // Two boxes for three hand-offs, since the last file can be read.
        QCOMPARE(boxTexts.size(), 2);
        QVERIFY2(boxTexts[0].startsWith("Datei /nonexistent/erste.hex kann nicht"), qPrintable(boxTexts[0]));
        QVERIFY2(boxTexts[1].startsWith("Datei /nonexistent/zweite.hex kann nicht"), qPrintable(boxTexts[1]));
        QCOMPARE(window().windowTitle(), QString("Brennwerk [zuletzt.hex]"));
        QVERIFY(memoText().startsWith(":10000000"));
    }

    // Another copy stuck in its hand-off keeps this one from handing over: it says so.
    void handOffThatCannotBeMadeIsReported()
    {
        // The lock held here stands for the stuck copy. It must be taken before the new copy
        // starts.
        InstanceManager::detail::FileLock turn(m_runtime.filePath("brennwerk.mutex").toStdString());
        QVERIFY(turn.tryLock());
        // Separate channels, or the message would go to the test's own error output and could not
        // be read below. The wait of 20 s leaves ample room for the 5 s after which the copy gives
        // up.
        auto copy = startLaterCopy({"/daten/blink.hex"}, {}, QProcess::SeparateChannels);
        QVERIFY(waitUntil([&copy] { return copy->state() == QProcess::NotRunning; }, 20000));
        QCOMPARE(copy->exitCode(), 1);
        QCOMPARE(copy->readAllStandardError(),
                 "brennwerk: Die Datei /daten/blink.hex konnte nicht an das laufende Brennwerk weitergegeben werden: "
                 "es hat nicht innerhalb von 5 s geantwortet\n");
        QCOMPARE(window().windowTitle(), QString("Brennwerk"));
    }

    void severalCopiesAtOnce()
    {
        std::vector<std::unique_ptr<QProcess>> copies;
        // All four are started before any is waited for, so their hand-offs can overlap.
        for (int i = 0; i < 4; ++i) {
            const QString path = m_fixture->filePath(QString("copy%1.hex").arg(i));
            QFile::remove(path);
            QVERIFY(QFile::copy(BRENNWERK_TEST_DATA "/blink.hex", path));
            copies.push_back(startLaterCopy({path}));
        }
        for (auto &copy : copies) {
            QVERIFY(waitUntil([&copy] { return copy->state() == QProcess::NotRunning; }, 20000));
            QCOMPARE(copy->exitStatus(), QProcess::NormalExit);
            QCOMPARE(copy->exitCode(), 0);
        }
        // Which copy gets its turn last is not fixed, so only the common start of the names is
        // compared.
        QVERIFY(window().windowTitle().startsWith("Brennwerk [copy"));
    }

private:
    // Returns without waiting for the program to start or end. An empty working folder means the
    // folder of this process. The caller owns the process, and destroying it kills a copy still
    // running.
    std::unique_ptr<QProcess> startLaterCopy(const QStringList &arguments, const QString &workingFolder = {},
                                             QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels)
    {
        auto copy = std::make_unique<QProcess>();
        copy->setWorkingDirectory(workingFolder);
        copy->setProgram(BRENNWERK_BINARY_DIR "/brennwerk");
        copy->setArguments(arguments);
        copy->setProcessChannelMode(channels);
        copy->start();
        return copy;
    }

    // Serves the hand-off on this thread while the copy runs; its exit code.
    int runLaterCopy(const QStringList &arguments, const QString &workingFolder = {})
    {
        auto copy = startLaterCopy(arguments, workingFolder);
        // A blocking waitForFinished() would stop the event loop of the thread that has to answer
        // the copy. Timeout and crash both give -1, which no test takes for success.
        if (!waitUntil([&copy] { return copy->state() == QProcess::NotRunning; }, 20000)) {
            copy->kill();
            copy->waitForFinished();
            return -1;
        }
        return copy->exitStatus() == QProcess::NormalExit ? copy->exitCode() : -1;
    }

    QString memoText() const { return window().findChild<QPlainTextEdit *>("Memo1")->toPlainText(); }

    // Removed with the test object, so the folder is still there when cleanupTestCase() calls
    // finalise().
    QTemporaryDir m_runtime;
};

// The class with Q_OBJECT stands in a .cpp file, so its moc output has to be included here for the
// program to link.
QTEST_MAIN(TestHandOff)
#include "test_handoff.moc"
