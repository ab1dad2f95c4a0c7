/*
 * Starts the real main window on a settings file prepared for each test and checks what closing
 * the window does to that file. A test first writes the file or blocks its place, then start()
 * builds the window and waits for its flash table, and only then is the port selector changed and
 * the window closed. The program home has to exist before the window and outlive it, which init()
 * and cleanup() see to. Message boxes shown on the way come back as a list, so a test can demand
 * none or exactly one.
 */
#include "support/modaldialogs.h"
#include "support/programhome.h"
#include "mainform.h"
#include "pseudoterminal.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {

QByteArray contents(const QString &path)
{
    // A file that cannot be opened gives the same empty array as an empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// The settings file through the real window: what a user wrote into it survives.
class TestSettingsFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setApplicationDisplayName("Brennwerk"); }
    void init() { m_home = std::make_unique<ProgramHome>(); }
    void cleanup()
    {
        m_window.reset();
        m_home.reset();
    }

    void userFileKeptByteForByte()
    {
        PseudoTerminal pty;
        const QByteArray device = QByteArray::fromStdString(pty.slavePath());
        const QByteArray before = "; Werkbank 3\r\n[SCHNITTSTELLEN]\r\ncom4 = " + device
            + "\r\n\r\n; zuletzt\r\n[einstellungen]\r\nCOM=4\r\n; Ende";
        write(settingsPath(), before);
        const auto boxes = start();
        QVERIFY(boxes.isEmpty());
        auto *selector = m_window->findChild<QComboBox *>("ComboBox1");
        QCOMPARE(selector->currentIndex(), 3);
        QCOMPARE(m_window->portNr, 4);

        selector->setCurrentIndex(10);
        QVERIFY(closingMessageBoxes([&] { m_window->close(); }).isEmpty());
        QByteArray expected = before;
        // Index 10 in the list is port 11. The replacement heeds case, so the key com4 is left
        // alone, and the comments, the CRLF ends and the last line without an end must stay as
        // they were.
        expected.replace("COM=4", "COM=11");
        QCOMPARE(contents(settingsPath()), expected);
    }

    void unwritableFileIsReported_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("folder in the file's place") << "folder";
        QTest::newRow("settings folder below a file") << "below a file";
    }
    void unwritableFileIsReported()
    {
        QFETCH(QString, obstacle);
        QString path = settingsPath();
        if (obstacle == "folder") {
            QVERIFY(QDir(m_home->path()).mkdir("brennwerk.ini"));
        } else {
            write(m_home->filePath("datei"), "x");
            // Nothing can be created below a plain file, so writing the settings fails whatever
            // rights the test runs with.
            qputenv("BRENNWERK_HOME", m_home->filePath("datei").toUtf8());
            path = m_home->filePath("datei/brennwerk.ini");
        }
        QVERIFY(start().isEmpty());
        m_window->findChild<QComboBox *>("ComboBox1")->setCurrentIndex(4);
        const auto boxes = closingMessageBoxes([&] { m_window->close(); });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].caption, QString("Fehler"));
        QVERIFY2(boxes[0].text.contains(path), qPrintable(boxes[0].text));
        QVERIFY(!m_window->isVisible());
    }

private:
    QString settingsPath() const { return m_home->filePath("brennwerk.ini"); }

    QList<ShownBox> start()
    {
        return closingMessageBoxes([&] {
            m_window = std::make_unique<TForm1>(QStringList{});
            m_window->show();
            QVERIFY(waitUntil([this] { return m_window->flashTable().rowCount() == 945; }));
        });
    }

    std::unique_ptr<ProgramHome> m_home;
    std::unique_ptr<TForm1> m_window;
};

QTEST_MAIN(TestSettingsFile)
#include "test_settingsfile.moc"
