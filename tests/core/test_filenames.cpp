// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/export/exporttable.h"
#include "core/hex/hexfile.h"
#include "core/hex/heximage.h"
#include "core/system/filenametext.h"
#include "core/system/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace brennwerk;

// Every file the program reads or writes must be found under exactly the name
// the user sees, also one the system's narrow calls cannot spell: Windows reads
// those in its ANSI code page, which has no Cyrillic in a German setting.
class TestFileNames : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each data row as well as each test, so a row starts with an empty
    // folder and folderEntries() sees nothing an earlier row wrote.
    void init()
    {
        // emplace destroys the previous QTemporaryDir first, and its destructor deletes that
        // folder with its contents.
        m_temporary.emplace();
        QVERIFY(m_temporary->isValid());
        // The folder has umlauts and blanks itself, so even the "plain letters" row needs a path
        // that is not plain ASCII.
        m_folder = m_temporary->filePath(QStringLiteral("Übungen von Jörg"));
        QVERIFY(QDir().mkpath(m_folder));
    }

    void hexFileIsRead_data() { names(); }
    void hexFileIsRead()
    {
        QFETCH(QString, name);
        const QString path = m_folder + '/' + name + ".hex";
        // Qt places the file under the name, independently of the program's own path handling, so
        // readHexFile must find the same spelling.
        QVERIFY(QFile::copy(BRENNWERK_TEST_DATA "/blink.hex", path));
        QCOMPARE(readHexFile(path.toStdString()), readHexFile(BRENNWERK_TEST_DATA "/blink.hex"));
    }

    // A name's bytes survive the window's UTF-16 whatever they are; shown,
    // a byte that is no UTF-8 reads as its Windows-1252 character.
    void namesKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("UTF-8") << QByteArray("Übung – 你好.hex") << QString::fromUtf8("Übung – 你好.hex");
        // The literal is split because a hex escape takes all hex digits that follow: "\xFCbung"
        // would read the b as part of the number.
        QTest::newRow("Latin-1") << QByteArray("caf\xE9 \xFC"
                                               "bung.hex")
                                 << QString::fromUtf8("café übung.hex");
        // E2 82 begins a three-byte sequence whose last byte is missing, so each of the two bytes
        // is shown alone, 82 as U+201A.
        QTest::newRow("a sequence cut short") << QByteArray("a\xE2\x82.hex") << QString::fromUtf8("a\u00E2\u201A.hex");
        // ED B3 80 has the shape of UTF-8 but decodes to U+DCC0, a surrogate, which UTF-8 forbids;
        // so three single characters are expected.
        QTest::newRow("an encoded surrogate") << QByteArray("\xED\xB3\x80") << QString::fromUtf8("\u00ED\u00B3\u20AC");
    }
    void namesKeepTheirBytes()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        const std::u16string text = fileNameText(name.toStdString());
        QCOMPARE(QByteArray::fromStdString(fileNameBytes(text)), name);
        QCOMPARE(QString::fromStdU16String(shownFileName(text)), shown);
    }

    void hexImageIsWrittenUnderItsName_data() { names(); }
    void hexImageIsWrittenUnderItsName()
    {
        QFETCH(QString, name);
        const QString path = m_folder + '/' + name + ".hex";
        const std::vector<std::uint8_t> bytes{0x0F, 0xEF, 0x07, 0xBB};
        writeHexImage(path.toStdString(), bytes);
        // Listing the folder through Qt shows a misspelled name that reading back alone would
        // miss, since write and read could misspell alike.
        QCOMPARE(folderEntries(), QStringList{name + ".hex"});
        QCOMPARE(readHexImage(path.toStdString(), bytes.size()), bytes);
    }

    void settingsAreWrittenAndRead_data() { names(); }
    void settingsAreWrittenAndRead()
    {
        QFETCH(QString, name);
        // The name is a folder here that does not exist yet, so writeIniFile has to create it; an
        // empty return is success.
        const std::string path = (m_folder + '/' + name + '/' + "brennwerk.ini").toStdString();
        IniFile file;
        file.setValue("Einstellungen", "com", "7");
        QCOMPARE(writeIniFile(path, file), std::string());
        QCOMPARE(folderEntries(), QStringList{name});
        const std::optional<IniFile> read = readIniFile(path);
        QVERIFY(read.has_value());
        QCOMPARE(read->value("Einstellungen", "com"), std::optional<std::string>("7"));
    }

    // Each type this build writes, the workbook's read-back included.
    void tableIsSavedUnderItsName_data() { names(); }
    void tableIsSavedUnderItsName()
    {
        QFETCH(QString, name);
        ExportTable table;
        table.setCell(0, 0, "71");
        table.setCell(1, 0, "114");
        QStringList expected;
        for (const ExportFormat format : writtenFormats()) {
            const QString file = name + extension(format);
            schreibe_Tabelle(table, (m_folder + '/' + file).toStdString(), format);
            expected << file;
        }
        // entryList sorts by name, while writtenFormats() gives the formats in an order of its
        // own.
        expected.sort();
        QCOMPARE(folderEntries(), expected);
        for (const QString &file : expected)
            QVERIFY2(QFileInfo(m_folder + '/' + file).size() > 0, qPrintable(file));
    }

private:
    static void names()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain letters") << QStringLiteral("blink");
        QTest::newRow("umlauts and blanks") << QStringLiteral("Läufer ß");
        QTest::newRow("outside the ANSI code page") << QStringLiteral("Привет – 你好");
    }

    static QString extension(ExportFormat format)
    {
        switch (format) {
        case ExportFormat::Excel:
            return QStringLiteral(".xls");
        case ExportFormat::Xlsx:
            return QStringLiteral(".xlsx");
        case ExportFormat::Csv:
            return QStringLiteral(".csv");
        }
        return {};
    }

    // Folders are listed as well as files, which settingsAreWrittenAndRead relies on; hidden
    // entries are left out.
    QStringList folderEntries() const
    {
        return QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Held in an optional so that init() can replace the folder; a QTemporaryDir cannot be copied.
    std::optional<QTemporaryDir> m_temporary;
    QString m_folder;
};

QTEST_GUILESS_MAIN(TestFileNames)
#include "test_filenames.moc"
