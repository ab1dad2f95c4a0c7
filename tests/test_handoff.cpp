/*
 * Checks that a later start of the program passes its file argument to the window already open and
 * then exits with code 0. This process becomes the first copy once, through startupCheck and then
 * serve, and stays so until finalise, while each test gets a fresh window. startLaterCopy launches
 * the real binary and runLaterCopy keeps this thread's events running until that process ends. The
 * two environment variables are set before anything else and are inherited by the child processes,
 * so both sides work with the same temporary folders.
 */
#include "instancemanager.h"
#include "mainform.h"
#include "support/modaldialogs.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The window of this process is the first copy; later copies are the real
// program started beside it.
class TestHandOff : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QApplication::setApplicationDisplayName("Brennwerk");
        QVERIFY(m_runtime.isValid());
        qputenv("BRENNWERK_RUNTIME_DIR", m_runtime.path().toUtf8());
        qputenv("BRENNWERK_HOME", m_home.path().toUtf8());
        char name[] = "brennwerk";
        char *argv[] = {name, nullptr};
        // The result must be false here: this process has to carry on as the first copy, and only
        // then may serve be called.
        QVERIFY(!InstanceManager::startupCheck(1, argv));
        InstanceManager::serve();
    }

    void cleanupTestCase()
    {
        InstanceManager::finalise();
    }

    void init()
    {
        m_window = std::make_unique<TForm1>(QStringList{});
        m_window->show();
        // The table is not yet full when show returns, so a test may start a later copy only once
        // all 945 rows are there.
        QVERIFY(waitUntil([this] { return m_window->flashTable().rowCount() == 945; }));
    }

    void cleanup()
    {
        m_window.reset();
    }

    void fileComesToTheFirstCopy_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain name") << "blink.hex";
        QTest::newRow("blanks and quotes") << "my \"first\" prog; v2.hex";
    }
    void fileComesToTheFirstCopy()
    {
        QFETCH(QString, fileName);
        const QString path = m_home.filePath(fileName);
        // QFile::copy does not overwrite an existing file, and m_home lasts for the whole run.
        QFile::remove(path);
        QVERIFY(QFile::copy(BRENNWERK_TEST_DATA "/blink.hex", path));

        // Only the first argument counts: title and path below come from it alone, and the two
        // extra ones raise no error.
        QCOMPARE(runLaterCopy({path, "ignored", "also ignored"}), 0);
        QCOMPARE(m_window->windowTitle(), "Brennwerk [" + fileName + "]");
        QCOMPARE(m_window->hexDatei, path);
        QVERIFY(memoText().startsWith(":10000000"));
    }

    // Started in another folder with a relative name: the file of that folder.
    void relativeNameFromAnotherFolder()
    {
        QTemporaryDir other;
        QVERIFY(QFile::copy(BRENNWERK_TEST_DATA "/blink.hex", other.filePath("prog.hex")));
        // Guards the test itself: with no prog.hex in this process's own folder, a bare name
        // resolved here instead of in the later copy's folder could not load anything.
        QFile sameName(QDir::current().filePath("prog.hex"));
        QVERIFY(!sameName.exists());

        QCOMPARE(runLaterCopy({"prog.hex"}, other.path()), 0);
        QCOMPARE(m_window->hexDatei, other.filePath("prog.hex"));
        QCOMPARE(m_window->windowTitle(), QString("Brennwerk [prog.hex]"));
        QVERIFY(memoText().startsWith(":10000000"));
    }

    void withoutArgumentOnlyComesToFront()
    {
        m_window->ladeHexDatei(BRENNWERK_TEST_DATA "/blink.hex");
        const QString shown = memoText();
        QCOMPARE(runLaterCopy({}), 0);
        QCOMPARE(m_window->windowTitle(), QString("Brennwerk [blink.hex]"));
        QCOMPARE(memoText(), shown);
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_window->isMinimized());
    }

    void unreadableFileIsShownInTheFirstCopy()
    {
        QList<ShownBox> boxes;
        int exitCode = -1;
        boxes = closingMessageBoxes([&] { exitCode = runLaterCopy({"/nonexistent/gone.hex"}); });
        // Handing over succeeded, so the later copy reports 0 although the file cannot be opened;
        // the error belongs to the first copy, whose title stays without a file name.
        QCOMPARE(exitCode, 0);
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].text.startsWith("Datei /nonexistent/gone.hex kann nicht geöffnet werden."));
        QCOMPARE(m_window->windowTitle(), QString("Brennwerk"));
    }

    void severalCopiesAtOnce()
    {
        std::vector<std::unique_ptr<QProcess>> copies;
        for (int i = 0; i < 4; ++i) {
            const QString path = m_home.filePath(QString("copy%1.hex").arg(i));
            QFile::remove(path);
            QVERIFY(QFile::copy(BRENNWERK_TEST_DATA "/blink.hex", path));
            copies.push_back(startLaterCopy({path}));
        }
        for (auto &copy : copies) {
            QVERIFY(waitUntil([&copy] { return copy->state() == QProcess::NotRunning; }, 20000));
            QCOMPARE(copy->exitStatus(), QProcess::NormalExit);
            QCOMPARE(copy->exitCode(), 0);
        }
        // All four were started before the first wait, so the order of arrival is open and only
        // the common start of the names can be compared.
        QVERIFY(m_window->windowTitle().startsWith("Brennwerk [copy"));
    }

private:
    std::unique_ptr<QProcess> startLaterCopy(const QStringList &arguments, const QString &workingFolder = {})
    {
        auto copy = std::make_unique<QProcess>();
        copy->setWorkingDirectory(workingFolder);
        copy->setProgram(BRENNWERK_BINARY_DIR "/brennwerk");
        copy->setArguments(arguments);
        copy->setProcessChannelMode(QProcess::ForwardedChannels);
        copy->start();
        return copy;
    }

    // Serves the hand-off on this thread while the copy runs; its exit code.
    int runLaterCopy(const QStringList &arguments, const QString &workingFolder = {})
    {
        auto copy = startLaterCopy(arguments, workingFolder);
        // A blocking waitForFinished here would stop this thread from answering the copy. A copy
        // that outlasts the limit is killed and reaped, and the result is -1, the same as for a
        // crash.
        if (!waitUntil([&copy] { return copy->state() == QProcess::NotRunning; }, 20000)) {
            copy->kill();
            copy->waitForFinished();
            return -1;
        }
        return copy->exitStatus() == QProcess::NormalExit ? copy->exitCode() : -1;
    }

    QString memoText() const { return m_window->findChild<QPlainTextEdit *>("Memo1")->toPlainText(); }

    QTemporaryDir m_runtime;
    QTemporaryDir m_home;
    std::unique_ptr<TForm1> m_window;
};

QTEST_MAIN(TestHandOff)
#include "test_handoff.moc"
