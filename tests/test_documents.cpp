/*
 * Presses the window's three document buttons and looks at what reaches xdg-open, the command that
 * opens a file with the user's program. init() builds a temporary folder with bin, calls and a
 * program home whose name holds characters special to a shell; a test then prepares bin, sets PATH
 * and starts the window. The recording opener notes its arguments in calls, where calls() and
 * argumentsOf() read them back. PATH and the working directory belong to the whole process, so
 * cleanup() restores both.
 */
#include "mainform.h"
#include "porttable.h"
#include "programfiles.h"
#include "support/modaldialogs.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A folder name a shell would split, unquote or run parts of.
const QString awkwardFolder = QStringLiteral("Brenn werk \"Test\" 'a'; touch injected & $(touch injected)");

// The file is closed before anyone runs it: Linux refuses to execute a file that is still open for
// writing.
void writeExecutable(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

} // namespace

// The document buttons with a stand-in for the system's opener on PATH.
class TestDocuments : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QApplication::setApplicationDisplayName("Brennwerk");
        m_path = qgetenv("PATH");
        m_workingDir = QDir::currentPath();
    }

    void init()
    {
        m_temp = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(m_temp->path()).mkpath("bin"));
        QVERIFY(QDir(m_temp->path()).mkpath("calls"));
        QVERIFY(QDir(m_temp->path()).mkpath(awkwardFolder));
        m_home = m_temp->filePath(awkwardFolder);
        qputenv("BRENNWERK_HOME", m_home.toUtf8());
        QSettings settings(m_home + "/brennwerk.ini", QSettings::IniFormat);
        settings.setValue("Einstellungen/com", "0");
        settings.sync();
        // Whatever a shell would run lands here.
        QDir::setCurrent(m_temp->path());
    }

    void cleanup()
    {
        // The window goes first, while its home folder still exists; the temporary folder stays
        // until the next init() replaces it.
        m_window.reset();
        qputenv("PATH", m_path);
        QDir::setCurrent(m_workingDir);
    }

    void documentReachesTheOpenerWhole_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("file");
        QTest::newRow("layout picture") << "Lageplanbtn" << "bestueckbild.jpg";
        QTest::newRow("circuit picture") << "SchaltskizzeBtn" << "verdrahtbild.jpg";
        QTest::newRow("data sheet") << "DatenblattBtn" << "chipblatt.pdf";
    }
    void documentReachesTheOpenerWhole()
    {
        QFETCH(QString, button);
        QFETCH(QString, file);
        installRecordingOpener();
        start();

        const auto boxes = closingMessageBoxes([&] {
            click(button);
            // The opener runs as a process of its own, so its record appears some time after the
            // click.
            QVERIFY(waitUntil([this] { return !calls().isEmpty(); }));
        });
        QVERIFY(boxes.isEmpty());
        const QStringList recorded = calls();
        QCOMPARE(recorded.size(), 1);
        QCOMPARE(argumentsOf(recorded[0]), QStringList{m_home + '/' + file});
        // Had a shell read the path, the folder name's touch command would have left this file in
        // the working directory.
        QVERIFY(!QFile::exists(m_temp->filePath("injected")));
    }

    void failedStart_data()
    {
        QTest::addColumn<QByteArray>("opener");
        QTest::addColumn<QString>("message");
        QTest::newRow("opener missing") << QByteArray() << "Programm nicht gefunden";
        QTest::newRow("opener no program") << QByteArray("no program, no interpreter line\n") << "Sonstiger Fehler (11)";
    }
    void failedStart()
    {
        QFETCH(QByteArray, opener);
        QFETCH(QString, message);
        // An empty opener stands for no file at all. PATH then holds bin alone, so an xdg-open
        // installed on the system cannot step in.
        if (!opener.isEmpty())
            writeExecutable(m_temp->filePath("bin/xdg-open"), opener);
        qputenv("PATH", m_temp->filePath("bin").toUtf8());
        start();

        for (const QString button : {"Lageplanbtn", "SchaltskizzeBtn"}) {
            const auto boxes = closingMessageBoxes([&] { click(button); });
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].caption, QString("Fehler"));
            QCOMPARE(boxes[0].text, message);
            QCOMPARE(boxes[0].icon, QMessageBox::Critical);
            QCOMPARE(boxes[0].buttons, QStringList{"OK"});
        }
        // The data sheet's start is not looked at.
        const auto boxes = closingMessageBoxes([&] {
            click("DatenblattBtn");
            QTest::qWait(100);
        });
        QVERIFY(boxes.isEmpty());
    }

private:
    // Each call leaves a file with its arguments, each ended by a NUL.
    void installRecordingOpener()
    {
        const QString calls = m_temp->filePath("calls");
        // $$ is the process number of the shell, which keeps the records of separate calls apart.
        writeExecutable(m_temp->filePath("bin/xdg-open"),
                        "#!/bin/sh\n"
                        "record='" + calls.toUtf8() + "/call-'$$\n"
                        "printf '%s\\0' \"$@\" > \"$record.part\" && mv \"$record.part\" \"$record\"\n");
        // bin comes first so that the recording script wins; the old PATH follows because the
        // script needs mv.
        qputenv("PATH", m_temp->filePath("bin").toUtf8() + ':' + m_path);
    }

    QStringList calls() const
    {
        return QDir(m_temp->filePath("calls")).entryList({"call-*"}, QDir::Files);
    }

    QStringList argumentsOf(const QString &call) const
    {
        QFile file(m_temp->filePath("calls/" + call));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList arguments;
        for (const QByteArray &argument : file.readAll().split('\0'))
            arguments << QString::fromUtf8(argument);
        // Splitting at each NUL leaves an empty piece behind the last one: one argument "a" gives
        // "a" and "".
        arguments.removeLast();
        return arguments;
    }

    void start()
    {
        m_window = std::make_unique<TForm1>(m_ports, QStringList{});
        m_window->show();
        // Returns once the flash table has its 945 rows, so that a click does not come before the
        // table is there.
        QVERIFY(waitUntil([this] { return m_window->flashTable().rowCount() == 945; }));
    }

    void click(const QString &name)
    {
        QTest::mouseClick(m_window->findChild<QPushButton *>(name), Qt::LeftButton);
    }

    QByteArray m_path;
    QString m_workingDir;
    QString m_home;
    std::unique_ptr<QTemporaryDir> m_temp;
    // Declared before m_window, so the window, which was given this table, is destroyed first.
    brennwerk::PortTable m_ports{programfiles::portDevice};
    std::unique_ptr<TForm1> m_window;
};

QTEST_MAIN(TestDocuments)
#include "test_documents.moc"
