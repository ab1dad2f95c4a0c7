// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/pseudoterminal.h"
#include "gui/mainform.h"
#include "support/filebytes.h"
#include "support/smalldisk.h"
#include "support/windowtestbase.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {

void write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// The settings file through the real window: what a user wrote into it survives.
class TestSettingsFile : public WindowTestBase {
    Q_OBJECT
private slots:
    void userFileKeptByteForByte()
    {
        PseudoTerminal pty;
        const QByteArray device = QByteArray::fromStdString(pty.slavePath());
        const QByteArray before = "; Werkbank 3\r\n[SCHNITTSTELLEN]\r\ncom4 = " + device
            + "\r\n\r\n; zuletzt\r\n[einstellungen]\r\nCOM=4\r\n; Ende";
        write(settingsPath(), before);
        const auto boxes = m_fixture->start();
        QVERIFY(boxes.isEmpty());
        auto *selector = control<QComboBox>("ComboBox1");
        QCOMPARE(selector->currentIndex(), 3);
        QCOMPARE(window().portNr(), 4);

        selector->setCurrentIndex(10);
        QVERIFY(closingMessageBoxes([&] { window().close(); }).isEmpty());
        // The window's place is added to the section, in the file's own line ends; nothing else changes.
        QByteArray expected = before;
        expected.replace("COM=4", "COM=11\r\nfenster=" + m_fixture->window().saveGeometry().toBase64());
        QCOMPARE(fileBytes(settingsPath()), expected);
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
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir(m_fixture->folder()).mkdir("brennwerk.ini"));
        } else {
            write(m_fixture->filePath("datei"), "x");
            qputenv("BRENNWERK_HOME", m_fixture->filePath("datei").toUtf8());
            path = m_fixture->filePath("datei/brennwerk.ini");
        }
        QVERIFY(m_fixture->start().isEmpty());
        control<QComboBox>("ComboBox1")->setCurrentIndex(4);
        const auto boxes = closingMessageBoxes([&] { window().close(); });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].caption, QString("Fehler"));
        QVERIFY2(boxes[0].text.contains(path), qPrintable(boxes[0].text));
        QVERIFY(!window().isVisible());
    }

    // On a full disk the settings file stays as the user left it, and the
    // box says where the choice could not be saved and why.
    void fullDiskKeepsTheFile()
    {
        SmallDisk disk;
        if (!disk.ready())
            QSKIP(qPrintable(disk.why()));
        makeFixture(disk.path());
        m_fixture->rememberPort(0);
        const QByteArray before = fileBytes(settingsPath());
        QVERIFY(start().isEmpty());
        disk.fill();
        control<QComboBox>("ComboBox1")->setCurrentIndex(4);
        const auto boxes = closingMessageBoxes([&] { window().close(); });
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.contains("Datei " + settingsPath()
                                        + " kann nicht geschrieben werden. Auf dem "
                                          "Datenträger ist kein Platz mehr."),
                 qPrintable(boxes[0].text));
        QCOMPARE(fileBytes(settingsPath()), before);
        QCOMPARE(disk.files(), QStringList{"brennwerk.ini"});
        // Closed while the disk is still there.
        m_fixture.reset();
    }

private:
    QString settingsPath() const { return m_fixture->settingsPath(); }
};

QTEST_MAIN(TestSettingsFile)
#include "test_settingsfile.moc"
