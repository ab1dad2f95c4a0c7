// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/boardprocess.h"
#include "support/filebytes.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// The test runs the built program as a process of its own, so exit code, standard error and the
// bytes on the line are what a user would get. The macro must expand to a string literal, because
// it is joined to the path beside it at compile time.
QString uploadExecutable()
{
    return QStringLiteral(BRENNWERK_BINARY_DIR "/tools/upload/brennwerk-upload");
}

// The address must be spelled as the program prints it, with "0x" and without padding: 0x10000,
// not 0x00010000.
QString outsideFlash(const QString &address)
{
    return "HEX-Datei enthält Daten außerhalb des Flash-Speichers (Adresse " + address
        + "). Übertragen werden nur Programmdaten für den Flash-Speicher.";
}

// Shared by two rows: a program without a vector table, and a file with no data records, which has
// no first word to be a jump.
QString noStartJump()
{
    return "Das Programm beginnt nicht mit einem Sprung an Adresse 0. Dieser Sprung wird für den Bootloader an das "
           "Ende des Programmspeichers verlegt; ohne ihn startet das Programm nie. Das Programm muss an Adresse 0 "
           "mit einem Sprung (RJMP) zu seinem Start beginnen, wie ihn die Vektortabelle jedes Compilers enthält; in "
           "Assembler als ersten Befehl „rjmp“ zum Start schreiben.";
}

} // namespace

// brennwerk-upload with files it must refuse: exit code 3, the reason on
// standard error, and not one byte on the line to the board.
class TestUploadFiles : public QObject {
    Q_OBJECT
private slots:
    // A row gives its file in one of two ways: with an empty path the test writes content to a
    // temporary file, otherwise path is used and content is ignored. The words FIFO and FOLDER
    // stand for paths that exist once the test runs.
    void refusesBadFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        // A valid first record: the bytes 12 C0 form the word 0xC012 at address 0, an RJMP. Rows
        // put it in front of their faulty record so that the missing start jump cannot be the
        // reason for the refusal.
        const QByteArray jump = ":0200000012C02C\r\n";
        // Address 0x075A is byte 1882, so five bytes reach byte 1886. Word 942 consists of bytes
        // 1884 and 1885, which leaves one byte too many. The checksum 8B is right, so size is the
        // one fault.
        QTest::newRow("record running one byte past word 942") << jump + ":05075A0001020304058B\r\n"
                                                               << QString() << "HEX-Datei zu groß!";
        // Here the record starts inside word 942, at byte 1884, and runs on to byte 1899.
        QTest::newRow("16 bytes at 1884") << jump + ":10075C000102030405060708090A0B0C0D0E0F1005\r\n"
                                          << QString() << "HEX-Datei zu groß!";
        QTest::newRow("EEPROM section from avr-objcopy")
            << QByteArray() << BRENNWERK_TEST_DATA "/eepromdata.hex" << outsideFlash("0x810000");
        // The type 02 record sets segment 0x1000, which counts times 16, so the data record after
        // it lies at 0x10000 although its own address field says 0000.
        QTest::newRow("extended segment address") << jump + ":020000021000EC\r\n:0200000012C02C\r\n"
                                                  << QString() << outsideFlash("0x10000");
        // The escape takes three octal digits, so the bytes are ":02", a NUL, "0000" and the line
        // end: 3 + 1 + 4 + 2 = 10. The length must be given, since construction from a plain
        // literal would stop at the NUL.
        QTest::newRow("NUL in a field") << jump + QByteArray(":02\0000000\r\n", 10) << QString()
                                        << "Ungültiges Zeichen in Zeile 2: „:02\\x00…“. Die HEX-Datei ist beschädigt; "
                                           "bitte neu erzeugen.";
        QTest::newRow("NUL in a record, committed")
            << QByteArray() << BRENNWERK_TEST_DATA "/blink_nul.hex"
            << "Ungültiges Zeichen in Zeile 4: „:10003000\\x00…“. Die HEX-Datei ist beschädigt; bitte neu erzeugen.";
        // Files that are no Intel HEX at all, chosen by mistake.
        QTest::newRow("ELF file") << QByteArray() << BRENNWERK_TEST_DATA "/blink.elf"
                                  << "Die Datei ist eine ELF-Datei, wie sie der Compiler schreibt, und enthält keine "
                                     "Intel-HEX-Datensätze. Bitte die HEX-Datei wählen, die avr-objcopy -O ihex "
                                     "daraus schreibt.";
        QTest::newRow("binary image")
            << QByteArray() << BRENNWERK_TEST_DATA "/blink.bin"
            << "Die Datei ist eine Binärdatei ohne Textzeilen, etwa von avr-objcopy -O binary, "
               "und enthält keine Intel-HEX-Datensätze. Bitte die HEX-Datei wählen, die "
               "avr-objcopy -O ihex schreibt.";
        QTest::newRow("S-records") << QByteArray() << BRENNWERK_TEST_DATA "/blink.srec"
                                   << "Die Datei enthält Motorola-S-Datensätze statt Intel-HEX-Datensätzen. Bitte die "
                                      "HEX-Datei im Intel-Format wählen, wie sie avr-objcopy -O ihex schreibt.";
        // Content and path are both empty, so the test writes a file of zero bytes.
        QTest::newRow("empty file")
            << QByteArray() << QString()
            << "Die Datei ist leer; sie enthält keine Intel-HEX-Datensätze. Bitte die HEX-Datei "
               "des Programms wählen, wie sie avr-objcopy -O ihex schreibt.";
        QTest::newRow("assembler without a vector table")
            << QByteArray() << BRENNWERK_TEST_DATA "/novectors.hex" << noStartJump();
        QTest::newRow("end record alone") << QByteArray(":00000001FF\r\n") << QString() << noStartJump();
        QByteArray damaged = fileBytes(BRENNWERK_TEST_DATA "/blink.hex");
        // One digit of a data byte in line 3: "1F" becomes "1E".
        const qsizetype digit = damaged.indexOf(":1000200008C007C006C011241FBE") + 26;
        // The record's head takes 9 characters and its first eight bytes 16 more, so "1F" stands
        // at offsets 25 and 26. The stored checksum stays as it was and no longer fits. The
        // searched text must remain in blink.hex, or indexOf returns -1 and another character is
        // changed.
        damaged[digit] = 'E';
        QTest::newRow("one digit damaged")
            << damaged << QString()
            << "Falsche Prüfsumme in Zeile 3: „:1000200008C007C006C011241EBECFEDCDBF02D04F“. "
               "Die HEX-Datei ist beschädigt; bitte neu erzeugen.";
        QTest::newRow("two files joined")
            << QByteArray() << BRENNWERK_TEST_DATA "/blink_joined.hex"
            << "Datensatz nach dem Endedatensatz in Zeile 9: „:080000000FEF07BB08BBFCCFAA“. "
               "Eine HEX-Datei endet mit ihrem Endedatensatz; sind zwei Dateien "
               "aneinandergehängt? Bitte die HEX-Datei neu erzeugen.";
        // Repeating an address is not the fault here, the differing bytes are: acceptsGoodFiles
        // has a row where a repeated record with equal bytes goes through.
        QTest::newRow("two records giving one address other bytes")
            << QByteArray() << BRENNWERK_TEST_DATA "/blink_overlap.hex"
            << "Zeile 2 und Zeile 8 geben der Adresse 0x0012 verschiedene Bytes (0F und 55). Zwei Programme "
               "überlappen sich, etwa zwei aneinandergehängte HEX-Dateien oder Abschnitte, die der Linker "
               "übereinandergelegt hat. Bitte die HEX-Datei neu erzeugen.";
        // Type 04 carries two bytes of address. The checksum F8 is right for the four given here,
        // so the length is what gets refused.
        QTest::newRow("address record of 4 bytes")
            << QByteArray() << BRENNWERK_TEST_DATA "/blink_address_length.hex"
            << "Adressdatensatz mit falscher Länge in Zeile 1: „:0400000400000000F8“. Die HEX-Datei ist beschädigt; "
               "bitte neu erzeugen.";
        QTest::newRow("record behind other characters")
            << "x" + fileBytes(BRENNWERK_TEST_DATA "/blink.hex") << QString()
            << "Zeile 1 beginnt nicht mit „:“; vor dem Datensatz steht „x“. Die HEX-Datei ist beschädigt; bitte neu "
               "erzeugen.";
        QTest::newRow("named pipe") << QByteArray() << "FIFO"
                                    << "Datei FIFO kann nicht geöffnet werden. Keine reguläre Datei.";
        // Reading this device has no end, so the refusal has to come from the kind of file and not
        // from its content.
        QTest::newRow("endless device") << QByteArray() << "/dev/zero"
                                        << "Datei /dev/zero kann nicht geöffnet werden. Keine reguläre Datei.";
        QTest::newRow("folder") << QByteArray() << "FOLDER"
                                << "Datei FOLDER kann nicht geöffnet werden. Das ist ein Ordner.";
        QTest::newRow("1 MiB and one byte")
            << QByteArray((1 << 20) + 1, '\n') << QString() << "Text überschreitet Memo-Kapazität";
        QTest::newRow("16 MiB of line ends")
            << QByteArray(16 << 20, '\n') << QString() << "Text überschreitet Memo-Kapazität";
    }

    void refusesBadFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, path);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        if (path == "FIFO") {
            path = folder.filePath("pipe.hex");
            // Nobody opens the pipe for writing. A program that simply opened it for reading would
            // block until the wait below runs out.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (path == "FOLDER") {
            path = folder.path();
        } else if (path.isEmpty()) {
            path = folder.filePath("program.hex");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The file is flushed and closed when this block ends, before the upload starts.
            QCOMPARE(file.write(content), content.size());
        }
        // The messages name the full path, which is new in each run because of the temporary
        // folder.
        reason.replace("FIFO", path).replace("FOLDER", path);

        BoardProcess board;
        // A bootloader is listening, so bytes sent by mistake would be recorded.
        QVERIFY2(board.start({"--role=bootloader"}), qPrintable(board.errorString()));
        QProcess upload;
        upload.start(uploadExecutable(), {path, board.devicePath()});
        QVERIFY(upload.waitForFinished(30000));
        // Checked ahead of the exit code, which means nothing after a crash.
        QCOMPARE(upload.exitStatus(), QProcess::NormalExit);
        const QString errors = QString::fromUtf8(upload.readAllStandardError());
        QCOMPARE(errors, "brennwerk-upload: " + reason + "\n");
        QCOMPARE(upload.exitCode(), 3);
        // The board is stopped first, so nothing can arrive after the checks that follow.
        QVERIFY(board.stop());
        QCOMPARE(board.received(), QByteArray());
        QCOMPARE(board.pageLines(), QStringList());
    }

    void acceptsGoodFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("pages");
        // The boundary itself is a good file: its last word lands in word 942.
        // Words 0x0000 count as empty, so only pages 0 and 58 go out.
        QTest::newRow("record ending at word 942")
            << QByteArray(":0200000012C02C\r\n:04075A00000000009B\r\n:00000001FF\r\n")
            << QStringList{"page 0 written 1", "page 58 written 1"};
        // Pages 0 to 3 hold the program; page 58 comes from the start jump moved to the end of
        // program memory. The lines name pages, not their content.
        const QStringList blinkPages{"page 0 written 1", "page 1 written 1", "page 2 written 1", "page 3 written 1",
                                     "page 58 written 1"};
        QTest::newRow("saved with a byte-order mark") << fileBytes(BRENNWERK_TEST_DATA "/blink_bom.hex") << blinkPages;
        // The two names without "bom" have no mark at the start, so the encoding must be
        // recognised from the text itself.
        for (const char *name : {"utf16le_bom", "utf16le", "utf16be_bom", "utf16be"})
            QTest::addRow("saved as UTF-16 (%s)", name)
                << fileBytes(QString(BRENNWERK_TEST_DATA "/blink_%1.hex").arg(name)) << blinkPages;
        QTest::newRow("a record twice, the same bytes")
            << fileBytes(BRENNWERK_TEST_DATA "/blink_repeated.hex") << blinkPages;
    }
    void acceptsGoodFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, pages);
        QTemporaryDir folder;
        const QString path = folder.filePath("program.hex");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes the buffer; without it the upload could read a file that is still
        // incomplete.
        file.close();
        BoardProcess board;
        QVERIFY2(board.start({"--role=bootloader"}), qPrintable(board.errorString()));
        QProcess upload;
        upload.start(uploadExecutable(), {path, board.devicePath()});
        // Twice the time given to refusals, since pages are really transferred here.
        QVERIFY(upload.waitForFinished(60000));
        QCOMPARE(upload.exitCode(), 0);
        QVERIFY(board.stop());
        // The comparison covers order and number too: a page written twice or out of turn fails.
        QCOMPARE(board.pageLines(), pages);
    }
};

// QProcess needs an application object but no display, so the test also runs without a screen.
QTEST_GUILESS_MAIN(TestUploadFiles)
#include "test_uploadfiles.moc"
