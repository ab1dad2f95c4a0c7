// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/inifile.h"
#include "support/filebytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using brennwerk::IniFile;

// Checks that INI text can be looked up, edited in place and carried to and from disk. Qt Test
// runs each table-driven slot once for each row of the slot with the same name plus "_data", and
// QFETCH picks the row's cells by column name. Two of the tables work purely in memory on text
// handed to IniFile. The last two slots go through readIniFile and writeIniFile in a temporary
// folder that vanishes with its QTemporaryDir. A read yields something that tests false on
// failure, a write yields an error text that is empty on success.
class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void reading_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // Kept apart from the expected text because a key with an empty value is found, while a
        // missing key is not; both rows expect "".
        QTest::addColumn<bool>("found");
        QTest::newRow("plain") << QByteArray("[Einstellungen]\ncom=3\n") << "Einstellungen"
                               << "com"
                               << "3" << true;
        QTest::newRow("names in other case") << QByteArray("[EINSTELLUNGEN]\nCOM=4\n") << "Einstellungen"
                                             << "com"
                                             << "4" << true;
        // Blanks go inside the brackets as well as around them, and the CR of a CR LF end must not
        // stick to the value: "  5  \r\n" gives "5".
        QTest::newRow("blanks around names and value")
            << QByteArray("  [ Einstellungen ]  \r\n  com  =  5  \r\n") << "Einstellungen"
            << "com"
            << "5" << true;
        // The enclosing quotes are not part of the value that comes back.
        QTest::newRow("quoted value") << QByteArray("[Schnittstellen]\nCOM3=\"/dev/ttyUSB0\"\n") << "Schnittstellen"
                                      << "COM3"
                                      << "/dev/ttyUSB0" << true;
        QTest::newRow("key in another section") << QByteArray("[Andere]\ncom=3\n[Einstellungen]\n") << "Einstellungen"
                                                << "com"
                                                << "" << false;
        // Sections whose names differ just in case are not merged: the lookup stops at the first,
        // which has x but no com, so com=7 is out of reach.
        QTest::newRow("first section of a name counts")
            << QByteArray("[Einstellungen]\nx=1\n[einstellungen]\ncom=7\n") << "Einstellungen"
            << "com"
            << "" << false;
        QTest::newRow("first key counts") << QByteArray("[Einstellungen]\ncom=2\nCOM=9\n") << "Einstellungen"
                                          << "com"
                                          << "2" << true;
        QTest::newRow("comment is no key") << QByteArray("[Einstellungen]\n;com=2\n") << "Einstellungen"
                                           << "com"
                                           << "" << false;
        // The three mark bytes must not become part of the first line, or the section header would
        // go unrecognised. The last line also has no line end and still counts.
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[Einstellungen]\ncom=6") << "Einstellungen"
                                         << "com"
                                         << "6" << true;
        QTest::newRow("empty value") << QByteArray("[Einstellungen]\ncom=\n") << "Einstellungen"
                                     << "com"
                                     << "" << true;
        QTest::newRow("empty file") << QByteArray() << "Einstellungen"
                                    << "com"
                                    << "" << false;
    }
    void reading()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QFETCH(bool, found);
        const auto value = IniFile(text.toStdString()).value(section.toStdString(), key.toStdString());
        QCOMPARE(value.has_value(), found);
        // An empty optional must not be dereferenced, so rows with a missing key end at the check
        // above.
        if (found)
            QCOMPARE(QString::fromStdString(*value), expected);
    }

    // Only the one line changes; everything else stays byte for byte.
    void writing_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // A missing file is represented by empty text; section and key are both created, with LF
        // as the line end.
        QTest::newRow("missing file") << QByteArray() << QByteArray("[Einstellungen]\ncom=5\n");
        QTest::newRow("value replaced, comments kept")
            << QByteArray("; mine\n[Einstellungen]\n; last port\ncom=3\n\n[Other]\na=b\n")
            << QByteArray("; mine\n[Einstellungen]\n; last port\ncom=5\n\n[Other]\na=b\n");
        // The new value takes the place of the old one alone: the indent, the spelling "Com", the
        // uneven blanks around "=" and the CR all survive.
        QTest::newRow("blanks and case of the line kept")
            << QByteArray("[einstellungen]\r\n  Com =  3\r\n") << QByteArray("[einstellungen]\r\n  Com =  5\r\n");
        // The new line goes directly below y=2, not at the end of the section's text, so the blank
        // line and "; next" stay attached to the section that follows.
        QTest::newRow("key added after the section's last key")
            << QByteArray("[Einstellungen]\nx=1\n; about y\ny=2\n\n; next\n[Schnittstellen]\nCOM1=/dev/pts/1\n")
            << QByteArray("[Einstellungen]\nx=1\n; about y\ny=2\ncom=5\n\n; next\n[Schnittstellen]\nCOM1=/dev/pts/1\n");
        // The header has no line end of its own, so one has to be supplied before the key, or both
        // would land on one line.
        QTest::newRow("key added to an empty last section without line end")
            << QByteArray("[Einstellungen]") << QByteArray("[Einstellungen]\ncom=5\n");
        // The CR LF is taken over from the existing line. It also completes the last line, which
        // had no end, before the new header follows.
        QTest::newRow("section added in the file's line ends")
            << QByteArray("[Schnittstellen]\r\nCOM3=/dev/ttyUSB0")
            << QByteArray("[Schnittstellen]\r\nCOM3=/dev/ttyUSB0\r\n[Einstellungen]\r\ncom=5\r\n");
        // A commented-out key neither counts as the key to replace nor as the section's last key,
        // so com=5 lands right below the header.
        QTest::newRow("commented-out key stays")
            << QByteArray("[Einstellungen]\n;com=2\n") << QByteArray("[Einstellungen]\ncom=5\n;com=2\n");
    }
    void writing()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        IniFile file(before.toStdString());
        file.setValue("Einstellungen", "com", "5");
        QCOMPARE(QByteArray::fromStdString(file.text()), after);
        // Reading back through the same object proves that lookups see the edit; the fallback "?"
        // makes a missing key fail the comparison.
        QCOMPARE(file.value("Einstellungen", "com").value_or("?"), std::string("5"));
    }

    // A user's file with a byte order mark, CR LF, comments and odd case.
    void userFileKeepsEveryOtherByte()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("brennwerk.ini");
        // Work on a copy, so that the edit below never reaches the shared test data. The macro has
        // to be a string literal, as it is joined with the file name at compile time.
        QVERIFY(QFile::copy(BRENNWERK_TEST_DATA "/werkbank.ini", path));
        // QFile::copy carries the permissions over, so a copy of a read-only source could not be
        // written without this.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        const QByteArray before = fileBytes(path);

        auto file = brennwerk::readIniFile(path.toStdString());
        QVERIFY(file);
        QCOMPARE(file->value("Einstellungen", "com").value_or(""), std::string("3"));
        QCOMPARE(file->value("Schnittstellen", "com3").value_or(""), std::string("/dev/ttyUSB0"));
        // "12" is one byte longer than the old "3", so everything behind it has to move without
        // being altered.
        file->setValue("Einstellungen", "com", "12");
        QCOMPARE(brennwerk::writeIniFile(path.toStdString(), *file), std::string());

        QByteArray expected = before;
        // If this text were not in the file, the replacement would do nothing and the comparison
        // with the edited file would fail, so a changed data file is noticed.
        expected.replace("Com = 3\r\n", "Com = 12\r\n");
        QCOMPARE(fileBytes(path), expected);
    }

    void unreadableAndUnwritableFiles()
    {
        QTemporaryDir folder;
        // Missing reads as empty and is created with its folder.
        const QString created = folder.filePath("config/brennwerk/brennwerk.ini");
        const auto missing = brennwerk::readIniFile(created.toStdString());
        // The first half asks whether the read succeeded, the second whether it gave no text; a
        // missing file is not an error.
        QVERIFY(missing && missing->text().empty());
        IniFile file;
        file.setValue("Einstellungen", "com", "2");
        // Two folder levels are missing at this point, and the write has to make both before the
        // file.
        QCOMPARE(brennwerk::writeIniFile(created.toStdString(), file), std::string());
        QCOMPARE(fileBytes(created), QByteArray("[Einstellungen]\ncom=2\n"));
        // A folder in the file's place can be neither read nor written.
        QVERIFY(QDir(folder.path()).mkdir("brennwerk.ini"));
        QVERIFY(!brennwerk::readIniFile(folder.filePath("brennwerk.ini").toStdString()));
        const std::string folderInPlace = folder.filePath("brennwerk.ini").toStdString();
        QCOMPARE(brennwerk::writeIniFile(folderInPlace, file),
                 "Datei " + folderInPlace + " kann nicht angelegt werden. Das ist ein Ordner.");
        // A path below a file reads as missing but cannot be written.
        QVERIFY(brennwerk::readIniFile(created.toStdString() + "/x.ini"));
        // The reason is the system's: Linux says a part is no folder, Windows that the path is not found.
        const std::string belowAFile = brennwerk::writeIniFile(created.toStdString() + "/x.ini", file);
        QVERIFY2(belowAFile.starts_with("Datei " + created.toStdString() + "/x.ini kann nicht angelegt werden. "),
                 belowAFile.c_str());
    }
};

QTEST_APPLESS_MAIN(TestIniFile)
#include "test_inifile.moc"
