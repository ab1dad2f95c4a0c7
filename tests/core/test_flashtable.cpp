// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/hex/flashtable.h"
#include "core/hex/hexconversion.h"
#include "core/hex/hexfile.h"
#include "core/hex/heximage.h"
#include "core/hex/relocation.h"
#include "core/values/intconv.h"
#include "support/filebytes.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <map>
#include <optional>

using namespace brennwerk;

namespace {

using Words = std::map<int, FlashWord>;

// "word:lb,hb;word:lb,hb" -> the words that must differ from a fresh table.
Words parseWords(const QString &text)
{
    Words words;
    // Empty parts are skipped so that rows can join "8:1,2;9:3,4;" and relocatedJump without
    // minding the last semicolon. An empty text gives an empty map, which compareWords reads as a
    // table of zeros.
    for (const QString &entry : text.split(';', Qt::SkipEmptyParts)) {
        const QStringList wordAndBytes = entry.split(':');
        const QStringList bytes = wordAndBytes.at(1).split(',');
        words[wordAndBytes.at(0).toInt()] = {bytes.at(0).toInt(), bytes.at(1).toInt()};
    }
    return words;
}

std::vector<std::string> toLines(const QStringList &lines)
{
    std::vector<std::string> result;
    for (const QString &line : lines)
        result.push_back(line.toStdString());
    return result;
}

// Runs the whole conversion; gives the message a user would see, empty on success.
QString convert(std::vector<std::string> &lines, FlashTable &table)
{
    // A failure can arrive as the result's message or as a thrown ConversionError; both end up as
    // one text here, so a row need not say which way it fails. The lines are changed in place, and
    // the tests check what is left of them.
    try {
        return QString::fromStdString(convertHex(lines, table).message());
    } catch (const ConversionError &error) {
        return QString::fromUtf8(error.what());
    }
}

// A line as a file may hold it, NUL bytes included.
QString withNul(const char *before, const char *after)
{
    // A C string ends at its first NUL, so the byte cannot stand inside one literal; the text is
    // put together from the halves around it.
    return QString(before) + QChar(0) + QString(after);
}

// Every word not named in expected must still hold 0x0000, and none is marked.
void compareWords(const FlashTable &table, const Words &expected)
{
    // A failing QCOMPARE or QVERIFY2 returns from this helper alone. The test is still marked as
    // failed, but the caller runs on, so callers place this check where nothing after it depends
    // on it.
    QCOMPARE(table.rowCount(), FlashTable::wordCount);
    for (int index = 0; index < FlashTable::wordCount; ++index) {
        const auto found = expected.find(index);
        // A word missing from expected is compared with zeros instead of being skipped, so a stray
        // write anywhere in the table shows up.
        const FlashWord want = found == expected.end() ? FlashWord{} : found->second;
        const FlashWord &word = table.word(index);
        const QString context = QString("word %1").arg(index);
        QVERIFY2(word.low == want.low, qPrintable(context + " LB " + QString::number(word.low)));
        QVERIFY2(word.high == want.high, qPrintable(context + " HB " + QString::number(word.high)));
        QVERIFY2(!table.confirmed(index), qPrintable(context + " marked"));
    }
}

// Word 0 after the relocation of an RJMP to word 0x13 (0xC012).
const char *const relocatedJump = "0:175,195;943:99,204";

// Expected when the lines were read without error but word 0 is no usable jump. The words filled
// so far stay in the table, and word 943 stays empty because nothing is relocated.
const QString noStartJump = QString::fromUtf8(
    "Das Programm beginnt nicht mit einem Sprung an Adresse 0. Dieser Sprung wird für den Bootloader an das Ende "
    "des Programmspeichers verlegt; ohne ihn startet das Programm nie. Das Programm muss an Adresse 0 mit einem "
    "Sprung (RJMP) zu seinem Start beginnen, wie ihn die Vektortabelle jedes Compilers enthält; in Assembler als "
    "ersten Befehl „rjmp“ zum Start schreiben.");

// What a user reads for a file of another kind.
const QString emptyFile = QString::fromUtf8(
    "Die Datei ist leer; sie enthält keine Intel-HEX-Datensätze. Bitte die HEX-Datei des Programms wählen, wie sie "
    "avr-objcopy -O ihex schreibt.");
// Also expected when lines begin with a colon but none of them amounts to a record, such as ":1"
// or a colon followed by a megabyte of Z.
const QString textWithoutRecords = QString::fromUtf8(
    "Die Datei enthält keine Intel-HEX-Datensätze (Zeilen aus „:“ und Hexadezimalziffern). Bitte die HEX-Datei des "
    "Programms wählen, wie sie avr-objcopy -O ihex schreibt.");
// The ELF header takes precedence: the rows below expect this text even when a later line is a
// perfect record.
const QString elfFile = QString::fromUtf8(
    "Die Datei ist eine ELF-Datei, wie sie der Compiler schreibt, und enthält keine Intel-HEX-Datensätze. Bitte die "
    "HEX-Datei wählen, die avr-objcopy -O ihex daraus schreibt.");
// Expected for control bytes in the text as long as no line is a record; a line like ":0G" does
// not change that. With one good record in front, the same bytes are reported as a damaged record
// instead.
const QString binaryFile = QString::fromUtf8(
    "Die Datei ist eine Binärdatei ohne Textzeilen, etwa von avr-objcopy -O binary, und enthält keine "
    "Intel-HEX-Datensätze. Bitte die HEX-Datei wählen, die avr-objcopy -O ihex schreibt.");
const QString sRecordFile = QString::fromUtf8(
    "Die Datei enthält Motorola-S-Datensätze statt Intel-HEX-Datensätzen. Bitte die HEX-Datei im Intel-Format "
    "wählen, wie sie avr-objcopy -O ihex schreibt.");

// hexRecord adds count and checksum, so rows built with this are well formed, and rows about
// damage spell their text out. Example: address 0x10 with bytes 1 to 4 gives
// ":0400100001020304E2". The address is cut to 16 bits; anything higher needs an extended address
// record, type 2 or 4.
QString record(int address, const std::vector<std::uint8_t> &bytes, int type = 0)
{
    return QString::fromStdString(hexRecord(std::uint8_t(type), std::uint16_t(address), bytes));
}

} // namespace

class TestFlashTable : public QObject {
    Q_OBJECT
private slots:
    void freshTableAndInit()
    {
        FlashTable table;
        QCOMPARE(table.rowCount(), 16);
        QVERIFY(!table.status());
        int rowCountChanges = 0;
        int statusChanges = 0;
        QList<int> wordsTold;
        // Designated initializers must follow the order in which the members are declared, so
        // these three cannot be rearranged freely.
        table.observers = {
            .wordChanged = [&](int index) { wordsTold << index; },
            .statusChanged = [&] { ++statusChanges; },
            .rowCountChanged = [&] { ++rowCountChanges; },
        };
        table.setStatus(TransferStep::PageDone, 16);
        QCOMPARE(statusChanges, 1);
        table.confirm(7);
        // Word 19 lies beyond the 16 rows a fresh table shows. It can be set and is reported all
        // the same: the row count limits what is shown, not what is stored.
        table.setWord(19, {99, 1});
        QCOMPARE(wordsTold, (QList<int>{7, 19}));
        QVERIFY(table.confirmed(7));
        QCOMPARE(table.word(19), (FlashWord{99, 1}));

        wordsTold.clear();
        table.init();
        QCOMPARE(rowCountChanges, 1);
        // The two checks belong together: as many reports as words, and as many different indices,
        // means that no word was reported twice.
        QCOMPARE(int(wordsTold.size()), FlashTable::wordCount);
        QCOMPARE(int(QSet<int>(wordsTold.begin(), wordsTold.end()).size()), FlashTable::wordCount);
        // The status of the last transfer stays until the next one.
        QCOMPARE(table.status(), std::optional(TransferStatus{TransferStep::PageDone, 16}));
        // The mark on word 7 and the value in word 19 set above must be gone.
        compareWords(table, {});
        // Already showing every word: the count did not change.
        table.init();
        QCOMPARE(rowCountChanges, 1);

        // A word counts as empty only when both bytes are 0, so the last two checks set one byte
        // each, first the high one and then the low one.
        QVERIFY(table.leer(0));
        QVERIFY(table.leer(FlashTable::wordCount - 1));
        table.setWord(5, {0, 1});
        QVERIFY(!table.leer(5));
        table.setWord(5, {1, 0});
        QVERIFY(!table.leer(5));
    }

    void conversion_data()
    {
        QTest::addColumn<QStringList>("lines");
        // The number of lines left in the vector after the conversion, not the number converted.
        // The first row passes eight lines and keeps two.
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("message");
        // The words that differ from 0x0000 afterwards, in the notation of parseWords. In a row
        // that fails, word 0 still reads 18,192 if the jump was filled in, since the relocation
        // comes last and is not reached.
        QTest::addColumn<QString>("words");

        // RJMP to word 0x13 at word 0, as a vector table begins.
        const QString jump = record(0, {0x12, 0xC0});
        // Byte address 0x10 is word 8, because a word has two bytes; the four bytes fill words 8
        // and 9, low byte first.
        const QString record9 = record(0x10, {1, 2, 3, 4});
        // "x:0200" contains a colon, but what follows is no record, so the line is dropped like a
        // comment. Compare the next row, where a whole record follows the blanks and the file is
        // refused.
        QTest::newRow("blank and comment lines vanish, colons in comments too")
            << QStringList{"", "; Kommentar", "; Stand: 12:30", "", jump, record9, "x:0200", ""} << 2 << ""
            << QString("8:1,2;9:3,4;") + relocatedJump;
        // Removed as lines that are no records, their bytes would be missing from the upload.
        QTest::newRow("record behind blanks")
            << QStringList{jump, "", "  " + record9} << 3
            << "Zeile 3 beginnt nicht mit „:“; vor dem Datensatz steht „  “. Die HEX-Datei ist beschädigt; "
               "bitte neu erzeugen."
            << "";
        // These are the three characters of a mark that was decoded wrongly, handed over directly.
        // A real mark at the start of a file is accepted by readHexFile, as the row with
        // blink_bom.hex shows.
        QTest::newRow("record behind a byte-order mark read as text")
            << QStringList{"ï»¿" + jump, record9} << 2
            << "Zeile 1 beginnt nicht mit „:“; vor dem Datensatz steht „ï»¿“. Die HEX-Datei ist beschädigt; "
               "bitte neu erzeugen."
            << "";
        // The tab is shown as "\x09", since a control character in the message would be invisible.
        // As in the rows before, the refusal comes ahead of any filling, so the table stays empty.
        QTest::newRow("record behind a tab")
            << QStringList{"\t" + jump} << 1
            << "Zeile 1 beginnt nicht mit „:“; vor dem Datensatz steht „\\x09“. Die HEX-Datei ist beschädigt; "
               "bitte neu erzeugen."
            << "";
        // Two files joined: whatever follows the first end record is refused, even another end record.
        QTest::newRow("record after the end record")
            << QStringList{jump, record(0, {}, 1), record9, record(0, {}, 1)} << 4
            << "Datensatz nach dem Endedatensatz in Zeile 3: „:0400100001020304E2“. "
               "Eine HEX-Datei endet mit ihrem Endedatensatz; sind zwei Dateien aneinandergehängt? "
               "Bitte die HEX-Datei neu erzeugen."
            << "0:18,192";
        QTest::newRow("end record twice")
            << QStringList{jump, record(0, {}, 1), "", record(0, {}, 1)} << 3
            << "Datensatz nach dem Endedatensatz in Zeile 3: „:00000001FF“. "
               "Eine HEX-Datei endet mit ihrem Endedatensatz; sind zwei Dateien aneinandergehängt? "
               "Bitte die HEX-Datei neu erzeugen."
            << "0:18,192";
        // An extended address is two bytes. This record's checksum is right (04 + 04 = 08, and F8
        // completes it to 0x100), so it is the length alone that gets it refused.
        QTest::newRow("linear address record of 4 bytes")
            << QStringList{jump, record(0, {0, 0, 0, 0}, 4), record9} << 3
            << "Adressdatensatz mit falscher Länge in Zeile 2: „:0400000400000000F8“. Die HEX-Datei ist beschädigt; "
               "bitte neu erzeugen."
            << "0:18,192";
        // The bad record stands first, so the jump behind it is never filled in and the table
        // stays empty.
        QTest::newRow("segment address record of 1 byte")
            << QStringList{record(0, {0x10}, 2), jump} << 2
            << "Adressdatensatz mit falscher Länge in Zeile 1: „:0100000210ED“. Die HEX-Datei ist beschädigt; "
               "bitte neu erzeugen."
            << "";
        // A line that breaks off or holds other characters is named with its line.
        QTest::newRow("colon alone")
            << QStringList{jump, ":"} << 2
            << "Unvollständiger Datensatz in Zeile 2: „:“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
            << "0:18,192";
        QTest::newRow("one count digit")
            << QStringList{jump, ":1"} << 2
            << "Unvollständiger Datensatz in Zeile 2: „:1“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
            << "0:18,192";
        // Count 04 and address 0010 are there and the text ends where the type should follow. The
        // next rows move the break further to the right, field by field.
        QTest::newRow("ends before the type")
            << QStringList{jump, ":040010"} << 2
            << "Unvollständiger Datensatz in Zeile 2: „:040010“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
            << "0:18,192";
        QTest::newRow("ends before the first data byte")
            << QStringList{jump, ":04001000"} << 2
            << "Unvollständiger Datensatz in Zeile 2: „:04001000“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
            << "0:18,192";
        // The first data byte, 12, is complete, yet word 0 stays zero: nothing of a record is
        // written until all of it has been read.
        QTest::newRow("ends inside a data byte")
            << QStringList{":02000000123"} << 1
            << "Unvollständiger Datensatz in Zeile 1: „:02000000123“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
            << "";
        QTest::newRow("ends before the checksum")
            << QStringList{jump, ":0200100012C0"} << 2
            << "Unvollständiger Datensatz in Zeile 2: „:0200100012C0“. Die HEX-Datei ist beschädigt; "
               "bitte neu erzeugen."
            << "0:18,192";
        // The count asks for six bytes and four are there. FA, meant as the checksum, is taken as
        // the fifth, and the sixth is missing.
        QTest::newRow("count beyond the data reads the checksum, then fails")
            << QStringList{":0600000001020304FA"} << 1
            << "Unvollständiger Datensatz in Zeile 1: „:0600000001020304FA“. Die HEX-Datei ist beschädigt; "
               "bitte neu erzeugen."
            << "";
        // The message quotes the record up to the offending character; "…" stands for the rest.
        // Nothing is undone, so words 0, 8 and 9 keep what the earlier lines gave them.
        QTest::newRow("words before a failing line stay")
            << QStringList{jump, record9, ":02000000zz00"} << 3
            << "Ungültiges Zeichen in Zeile 3: „:02000000z…“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
            << "0:18,192;8:1,2;9:3,4";
        QTest::newRow("non-hex count")
            << QStringList{jump, ":0G00000001"} << 2
            << "Ungültiges Zeichen in Zeile 2: „:0G…“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
            << "0:18,192";
        QTest::newRow("blank inside a field")
            << QStringList{jump, ":02 0000001"} << 2
            << "Ungültiges Zeichen in Zeile 2: „:02 …“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
            << "0:18,192";
        // Count and address are present, but the type and the checksum are missing, so this is not
        // taken for an end record.
        QTest::newRow("malformed end record")
            << QStringList{jump, ":000000"} << 2
            << "Unvollständiger Datensatz in Zeile 2: „:000000“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
            << "0:18,192";
        // The G is half of the checksum and therefore an error, unlike the text after a complete
        // checksum in the next row. It is the last character, so no "…" follows it.
        QTest::newRow("non-hex character at the end")
            << QStringList{jump, ":00000001FG"} << 2
            << "Ungültiges Zeichen in Zeile 2: „:00000001FG“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
            << "0:18,192";
        // The sum 04+AB+C0+EF+12 is 0x270, so the checksum is 90, and "xx" behind it is ignored.
        // Word 0 is 0xC0AB, a jump to word 172; from word 943 that is the offset 172 - 944 = -772,
        // giving 0xCCFC, the bytes 252 and 204.
        QTest::newRow("lower-case digits, text after the checksum") << QStringList{":04000000abc0ef1290xx"} << 1 << ""
                                                                    << "0:175,195;1:239,18;943:252,204";
        QTest::newRow("wrong checksum names the line")
            << QStringList{jump, "; Kommentar", ":020010000102EC", ":00000001FF"} << 3
            << "Falsche Prüfsumme in Zeile 2: „:020010000102EC“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
            << "0:18,192";
        QTest::newRow("wrong checksum of an end record")
            << QStringList{jump, ":00000001FE"} << 2
            << "Falsche Prüfsumme in Zeile 2: „:00000001FE“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
            << "0:18,192";
        // 01+FF is 0x100, so the checksum must be 00. A single 0 has the right value but not the
        // two digits, and is refused.
        QTest::newRow("checksum of one digit")
            << QStringList{":01000000FF0"} << 1
            << "Falsche Prüfsumme in Zeile 1: „:01000000FF0“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
            << "";
        // A damaged count puts the checksum among the data; here it even adds up.
        QTest::newRow("hex digits after the checksum")
            << QStringList{jump, ":0000000000C03E"} << 2
            << "Falsche Prüfsumme in Zeile 2: „:0000000000…“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
            << "0:18,192";
        // The type 5 record has address 0xFFFF and two bytes, but it is not program data, so
        // neither its address nor its content counts. It still counts as a line that is kept.
        QTest::newRow("zero extended addresses and other types write nothing")
            << QStringList{record(0, {0, 0}, 2), record(0, {0, 0}, 4), jump, record9, record(0xFFFF, {0xAB, 0xCD}, 5),
                           record(0, {}, 1)}
            << 6 << "" << QString("8:1,2;9:3,4;") + relocatedJump;
        // A type 4 record gives the upper 16 bits of the address: 0x0081 shifted by 16 is
        // 0x810000. The lines before it have already been filled in.
        QTest::newRow("data under extended linear address 0x0081")
            << QStringList{jump, record9, record(0, {0x00, 0x81}, 4), record(0, {0x2A})} << 4
            << "HEX-Datei enthält Daten außerhalb des Flash-Speichers (Adresse 0x810000). "
               "Übertragen werden nur Programmdaten für den Flash-Speicher."
            << "0:18,192;8:1,2;9:3,4";
        // A type 2 record gives a segment that is multiplied by 16: 0x1000 becomes 0x10000. The
        // jump behind it has address 0 in its own record but now lies outside the flash, so it is
        // not written.
        QTest::newRow("data under extended segment address 0x1000")
            << QStringList{record(0, {0x10, 0x00}, 2), jump} << 2
            << "HEX-Datei enthält Daten außerhalb des Flash-Speichers (Adresse 0x10000). "
               "Übertragen werden nur Programmdaten für den Flash-Speicher."
            << "";
        // An extended address holds until the next one. The second record sets it back to zero
        // before any data arrives, so nothing lies outside.
        QTest::newRow("back to extended address zero")
            << QStringList{record(0, {0x00, 0x81}, 4), record(0, {0, 0}, 4), jump, record9} << 4 << ""
            << QString("8:1,2;9:3,4;") + relocatedJump;
        // The upper address is checked against data, not by itself: with no data record following
        // it, even 0xFFFF does no harm.
        QTest::newRow("extended address without data") << QStringList{jump, record9, record(0, {0xFF, 0xFF}, 4)} << 3
                                                       << "" << QString("8:1,2;9:3,4;") + relocatedJump;
        QTest::newRow("malformed extended address")
            << QStringList{jump, ":02000004ZZ00FA"} << 2
            << "Ungültiges Zeichen in Zeile 2: „:02000004Z…“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
            << "0:18,192";
        QTest::newRow("NUL inside a field shows escaped")
            << QStringList{jump, withNul(":1", "0000000")} << 2
            << "Ungültiges Zeichen in Zeile 2: „:1\\x00…“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
            << "0:18,192";
        QTest::newRow("NUL inside a data byte")
            << QStringList{withNul(":0200000012", "4")} << 1
            << "Ungültiges Zeichen in Zeile 1: „:0200000012\\x00…“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
            << "";
        // The character is two bytes in UTF-8. The quotation must not end between them, or the
        // message itself would no longer be valid text.
        QTest::newRow("UTF-8 character whole")
            << QStringList{jump, ":02ÿ"} << 2
            << "Ungültiges Zeichen in Zeile 2: „:02ÿ“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
            << "0:18,192";
        // Not one line is a record: the file is of another kind.
        QTest::newRow("no lines") << QStringList{} << 0 << emptyFile << "";
        QTest::newRow("blank lines only") << QStringList{"", "  ", "\t"} << 0 << emptyFile << "";
        // Both lines with a colon are kept and counted, the comment is not. They are shorter than
        // the shortest record, which has eleven characters like ":00000001FF", so the file as a
        // whole is judged instead of one line.
        QTest::newRow("record marks too short for a record")
            << QStringList{"; Kommentar", ":1", ":02000000"} << 2 << textWithoutRecords << "";
        QTest::newRow("S-records") << QStringList{"S00600004844521B", "S1050000FFC03B", "", "S9030000FC"} << 0
                                   << sRecordFile << "";
        // The literal is split after "\x7f" because the E of ELF is a hex digit and would be read
        // as part of the escape.
        QTest::newRow("ELF header, even with a record line by chance") << QStringList{"\x7f"
                                                                                      "ELF\x01\x01\x01",
                                                                                      jump}
                                                                       << 1 << elfFile << "";
        QTest::newRow("ELF header, even with a record behind text by chance") << QStringList{"\x7f"
                                                                                             "ELF\x01\x01\x01",
                                                                                             "x" + jump}
                                                                              << 0 << elfFile << "";
        // Although no line begins with a colon, the file is not called one without records: a
        // record behind blanks is recognised, and the first such line is named.
        QTest::newRow("every record behind blanks")
            << QStringList{"  " + jump, " " + record9} << 2
            << "Zeile 1 beginnt nicht mit „:“; vor dem Datensatz steht „  “. Die HEX-Datei ist beschädigt; "
               "bitte neu erzeugen."
            << "";
        QTest::newRow("control bytes, a record mark by chance")
            << QStringList{QString("\x12\xc0") + QChar(0), ":0G"} << 1 << binaryFile << "";
        // Every byte lands at its own address: low bytes at even, high bytes at odd ones.
        QTest::newRow("three bytes at 0x0010")
            << QStringList{jump, record(0x10, {1, 2, 3})} << 2 << "" << QString("8:1,2;9:3,0;") + relocatedJump;
        // Byte address 4 is the low byte of word 2. The high byte was never given and stays 0.
        QTest::newRow("one byte at an even address")
            << QStringList{jump, record(4, {0x42})} << 2 << "" << QString("2:66,0;") + relocatedJump;
        // Address 0x11 is 17, the high byte of word 8; the next byte, at 18, is the low byte of
        // word 9.
        QTest::newRow("odd address 0x0011")
            << QStringList{jump, record(0x11, {0xAA, 0xBB})} << 2 << "" << QString("8:0,170;9:187,0;") + relocatedJump;
        // Address 5 is the high byte of word 2, 6 and 7 fill word 3, and 0x21 is 33, the high byte
        // of word 16.
        QTest::newRow("odd count at an odd address")
            << QStringList{jump, record(5, {0x41, 0x42, 0x43}), record(0x21, {0x44})} << 3 << ""
            << QString("2:0,65;3:66,67;16:0,68;") + relocatedJump;
        // The high byte comes first here, then the low one. Writing one half must leave the other
        // half as it is.
        QTest::newRow("records sharing a word") << QStringList{jump, record(0x13, {0x44}), record(0x12, {0x43})} << 3
                                                << "" << QString("9:67,68;") + relocatedJump;
        // Word 0 is complete only after the second record, so the check for the start jump has to
        // wait until all lines are read.
        QTest::newRow("word 0 from two records")
            << QStringList{record(1, {0xC0}), record(0, {0x12})} << 2 << "" << relocatedJump;
        // The program may use words 0 to 942, which are the byte addresses 0 to 1885. Word 943 is
        // reserved for the relocated jump.
        QTest::newRow("one byte at odd address 1885 is the last")
            << QStringList{jump, record(1885, {0x42})} << 2 << "" << QString("942:0,66;") + relocatedJump;
        // The first byte would still fit, but the record is refused as a whole: word 942 stays
        // empty.
        QTest::newRow("two bytes at odd address 1885 reach word 943")
            << QStringList{jump, record(1885, {0x42, 0x43})} << 2 << "HEX-Datei zu groß!"
            << "0:18,192";
        // 0x075A is 1882, so the four bytes end exactly at 1885.
        QTest::newRow("record ending at the last byte of word 942")
            << QStringList{jump, record(0x075A, {1, 2, 3, 4})} << 2 << ""
            << QString("941:1,2;942:3,4;") + relocatedJump;
        QTest::newRow("record running one byte past word 942")
            << QStringList{jump, record9, record(0x075A, {1, 2, 3, 4, 5})} << 3 << "HEX-Datei zu groß!"
            << "0:18,192;8:1,2;9:3,4";
        // With no data there is nothing that could be written, yet the start address alone, one
        // past the last program byte, is enough for refusal.
        QTest::newRow("1886 with count 0 is too large, no relocation")
            << QStringList{jump, record9, record(1886, {})} << 3 << "HEX-Datei zu groß!"
            << "0:18,192;8:1,2;9:3,4";
        QTest::newRow("0xFFFF is too large") << QStringList{record(0xFFFF, {1, 2})} << 1 << "HEX-Datei zu groß!"
                                             << "";
        QTest::newRow("16 bytes at 1884 run into word 943")
            << QStringList{record(1884, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})} << 1
            << "HEX-Datei zu groß!"
            << "";
        // A byte given twice must be the same byte: two programs overlapping are refused.
        QTest::newRow("a later record gives other bytes")
            << QStringList{record(0, {0x12, 0xC0, 0xFF, 0xFF}), record(2, {0xFF, 2})} << 2
            << "Zeile 1 und Zeile 2 geben der Adresse 0x0003 verschiedene Bytes (FF und 02). Zwei Programme "
               "überlappen sich, etwa zwei aneinandergehängte HEX-Dateien oder Abschnitte, die der Linker "
               "übereinandergelegt hat. Bitte die HEX-Datei neu erzeugen."
            << "0:18,192;1:255,255";
        // Addresses 2 and 3 get the bytes 1 and 2 a second time. Repetition is allowed as long as
        // the bytes agree.
        QTest::newRow("a later record gives the same bytes")
            << QStringList{record(0, {0x12, 0xC0, 1, 2}), record(2, {1, 2})} << 2 << ""
            << QString("1:1,2;") + relocatedJump;
        // Word 0 must be an RJMP to a word of the program, 1 to 942.
        QTest::newRow("no record at word 0") << QStringList{record9} << 1 << noStartJump << "8:1,2;9:3,4";
        QTest::newRow("no data at all") << QStringList{record(0, {}, 1)} << 1 << noStartJump << "";
        // 0xEF0F does not begin with C in its top four bits, the mark of an RJMP.
        QTest::newRow("word 0 is another instruction")
            << QStringList{record(0, {0x0F, 0xEF})} << 1 << noStartJump << "0:15,239";
        // The low byte was never given and counts as 0, so word 0 reads 0x1200, which is no jump.
        QTest::newRow("only the high byte of word 0") << QStringList{record(1, {0x12})} << 1 << noStartJump << "0:0,18";
        // 0xC3AD has the offset 941 and, counted from word 1, reaches word 942, the last one
        // allowed. Moved to word 943 the offset is 942 - 944 = -2, hence 0xCFFE.
        QTest::newRow("RJMP to word 942") << QStringList{record(0, {0xAD, 0xC3})} << 1 << ""
                                          << "0:175,195;943:254,207";
        // The target would be the very word the jump is moved to, so it would jump to itself.
        QTest::newRow("RJMP to word 943") << QStringList{record(0, {0xAE, 0xC3})} << 1 << noStartJump << "0:174,195";
        // 0xC3AF leads to word 944 and is exactly what the relocation writes into word 0. A
        // program that already carries it is refused instead of being relocated twice.
        QTest::newRow("already relocated: RJMP into the bootloader")
            << QStringList{record(0, {0xAF, 0xC3})} << 1 << noStartJump << "0:175,195";
        // The offset 0xFFF means -1, so the target is 1 - 1 = word 0. A check of the upper limit
        // alone would let this pass.
        QTest::newRow("RJMP back to itself") << QStringList{record(0, {0xFF, 0xCF})} << 1 << noStartJump << "0:255,207";
        // 0xD012 has the same offset as the usual jump; just the top four bits differ.
        QTest::newRow("RCALL") << QStringList{record(0, {0x12, 0xD0})} << 1 << noStartJump << "0:18,208";
    }

    void conversion()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, records);
        QFETCH(QString, message);
        QFETCH(QString, words);

        FlashTable table;
        table.init();
        // Leave a mark and a value behind, as an earlier transfer would. compareWords finds both
        // if the conversion does not clear the table first.
        table.confirm(6);
        table.setWord(19, {99, 0});
        std::vector<std::string> view = toLines(lines);
        QCOMPARE(convert(view, table), message);
        // Checked for failing rows too: they show whether the lines had already been cleaned up
        // when the error occurred.
        QCOMPARE(int(view.size()), records);
        compareWords(table, parseWords(words));
        // Only a conversion that reached its end may be sent.
        QCOMPARE(table.conversionComplete(), message.isEmpty());
    }

    void convertingTwiceGivesTheSameTable()
    {
        // "junk" and the empty line go in the first run, so the second one starts from the cleaned
        // lines.
        std::vector<std::string> view = toLines({"", record(0, {0x12, 0xC0}), "junk", record(2, {1, 2})});
        FlashTable table;
        QCOMPARE(convert(view, table), QString());
        const std::vector<std::string> cleaned = view;
        // The table now holds the relocated word 0, a jump to word 944 that would be refused. The
        // second run succeeds because word 0 is filled again from the lines.
        QCOMPARE(convert(view, table), QString());
        QCOMPARE(view, cleaned);
        compareWords(table, parseWords("0:175,195;1:1,2;943:99,204"));
    }

    // The last program words are filled; word 943 waits for the relocation.
    void lastWordsBeforeRelocation()
    {
        FlashTable table;
        table.init();
        const std::vector<std::string> lines = toLines({record(0x075A, {1, 2, 3, 4})});
        // fillTable is the filling step alone. It reports success without looking for a start
        // jump, and conversionComplete() stays false until the relocation has been done as well.
        QVERIFY(fillTable(lines, table).complete());
        compareWords(table, parseWords("941:1,2;942:3,4"));
        QVERIFY(!table.conversionComplete());
    }

    // A failed conversion after a good one leaves a table that must not be sent.
    void failureAfterSuccessIsNotComplete()
    {
        FlashTable table;
        std::vector<std::string> good = toLines({record(0, {0x12, 0xC0, 0xFF, 0xFF})});
        QCOMPARE(convert(good, table), QString());
        QVERIFY(table.conversionComplete());
        // The same first record as in the good file, so a table left over from the first run would
        // be hard to notice but for word 0 and word 943.
        std::vector<std::string> bad = toLines({record(0, {0x12, 0xC0, 0xFF, 0xFF}), ":02000200zz02"});
        QCOMPARE(convert(bad, table),
                 "Ungültiges Zeichen in Zeile 2: „:02000200z…“. Die HEX-Datei ist beschädigt; bitte neu erzeugen.");
        QVERIFY(!table.conversionComplete());
        // Word 0 is back to the program's own jump and word 943 is empty: the table shows the
        // failed run, not the relocated result of the first one.
        compareWords(table, parseWords("0:18,192;1:255,255"));
    }

    void relocation_data()
    {
        QTest::addColumn<int>("word0");
        QTest::addColumn<int>("lowByte");
        QTest::addColumn<int>("highByte");
        // An RJMP counts from the word after it: 0xC012 at word 0 reaches 1 + 0x12 = 19. From word
        // 943 the offset is 19 - 944 = -925, in twelve bits 0xC63. The new word is 0xCC63, that is
        // 99 and 204.
        QTest::newRow("RJMP to word 0x13") << 0xC012 << 99 << 204;
        // Target 1 gives the offset 1 - 944 = -943, in twelve bits 0xC51, so the word is 0xCC51.
        QTest::newRow("RJMP to word 1") << 0xC000 << 81 << 204;
        // Target 257 gives the offset -687, in twelve bits 0xD51. Compared with the row before,
        // the high byte alone changes.
        QTest::newRow("RJMP to word 0x101") << 0xC100 << 81 << 205;
        // Reached by calling ErsetzeSpruenge directly; convertHex refuses a word 0 that is no jump
        // before it relocates anything.
        QTest::newRow("no record at word 0") << 0x0000 << -175 << 13;
    }

    void relocation()
    {
        QFETCH(int, word0);
        QFETCH(int, lowByte);
        QFETCH(int, highByte);
        FlashTable table;
        table.init();
        table.setWord(0, {word0 & 0xFF, word0 >> 8});
        ErsetzeSpruenge(table);
        // Word 0 becomes 0xC3AF whatever it held before: offset 943, a jump to word 944, directly
        // behind the relocated one.
        compareWords(table, {{0, {175, 195}}, {943, {lowByte, highByte}}});
    }

    // A program from avr-gcc: the table must hold exactly the image avr-objcopy
    // writes of it, with the reset vector moved to word 943.
    void toolchainImage_data()
    {
        QTest::addColumn<QString>("hexPath");
        QTest::addColumn<QString>("binPath");
        QTest::newRow("committed") << BRENNWERK_TEST_DATA "/blink.hex" << BRENNWERK_TEST_DATA "/blink.bin";
        // With seven bytes to a record, every second record starts at an odd address, so words are
        // put together from two records.
        QTest::newRow("records of 7 bytes at odd addresses")
            << BRENNWERK_TEST_DATA "/blink_7byte_records.hex" << BRENNWERK_TEST_DATA "/blink.bin";
        QTest::newRow("saved with a byte-order mark")
            << BRENNWERK_TEST_DATA "/blink_bom.hex" << BRENNWERK_TEST_DATA "/blink.bin";
        // Notepad's "Unicode", and the other byte order, each with and without its mark.
        for (const char *name : {"utf16le_bom", "utf16le", "utf16be_bom", "utf16be"})
            QTest::addRow("saved as UTF-16 (%s)", name)
                << QString(BRENNWERK_TEST_DATA "/blink_%1.hex").arg(name) << BRENNWERK_TEST_DATA "/blink.bin";
        // The repeated record gives the same bytes again and must not be taken for two overlapping
        // programs.
        QTest::newRow("a record twice, the same bytes")
            << BRENNWERK_TEST_DATA "/blink_repeated.hex" << BRENNWERK_TEST_DATA "/blink.bin";
#ifdef BRENNWERK_BLINK_BUILT
        // Added when the build has compiled the blinker itself, so the test also follows the
        // installed toolchain and not just the committed files.
        QTest::newRow("built now") << BRENNWERK_BLINK_BUILT "/blink.hex" << BRENNWERK_BLINK_BUILT "/blink.bin";
#endif
    }

    void toolchainImage()
    {
        QFETCH(QString, hexPath);
        QFETCH(QString, binPath);
        const QByteArray image = fileBytes(binPath);
        QVERIFY(image.size() > 64);
        // 1886 bytes are the 943 words a program may fill; a larger image would be refused and
        // could not be compared.
        QVERIFY(image.size() <= 1886);
        // Reading past the image gives 0, the value an untouched word has, so the loop below can
        // run over all program words.
        const auto byteAt = [&image](int index) { return index < image.size() ? quint8(image.at(index)) : 0; };

        std::vector<std::string> lines = readHexFile(hexPath.toStdString());
        FlashTable table;
        QCOMPARE(convert(lines, table), QString());

        Words expected;
        // Words 0 and 943 are left out because the relocation changes them; they are worked out
        // separately below.
        for (int word = 1; word <= 942; ++word) {
            if (byteAt(2 * word) || byteAt(2 * word + 1))
                expected[word] = {byteAt(2 * word), byteAt(2 * word + 1)};
        }
        // Word 0 is an RJMP over the vector table; word 943 must reach the same target.
        const int word0 = byteAt(0) | byteAt(1) << 8;
        // The arithmetic below holds for an RJMP alone, so the image has to begin with one.
        QCOMPARE(word0 & 0xF000, 0xC000);
        const int target = 1 + (word0 & 0x0FFF);
        // The expected word is derived here on its own, without the code under test. The mask
        // turns the negative offset into its twelve-bit two's complement, for example -925 into
        // 0xC63.
        const int word943 = 0xC000 | ((target - 944) & 0x0FFF);
        expected[0] = {175, 195};
        expected[943] = {word943 & 0xFF, word943 >> 8};
        compareWords(table, expected);
    }

    // Assembler without a vector table: word 0 is "ldi r16,0xff". Relocated,
    // word 943 would be 0xFB60, no jump, and the program would never run.
    void toolchainImageWithoutVectors_data()
    {
        QTest::addColumn<QString>("hexPath");
        QTest::newRow("committed") << BRENNWERK_TEST_DATA "/novectors.hex";
#ifdef BRENNWERK_NOVECTORS_BUILT
        QTest::newRow("assembled now") << BRENNWERK_NOVECTORS_BUILT;
#endif
    }

    void toolchainImageWithoutVectors()
    {
        QFETCH(QString, hexPath);
        std::vector<std::string> lines = readHexFile(hexPath.toStdString());
        FlashTable table;
        // Refused after filling: all four words are in the table as the file has them, and word
        // 943 stays empty.
        QCOMPARE(convert(lines, table), noStartJump);
        QVERIFY(!table.conversionComplete());
        // ldi r16,0xff; out DDRB,r16; out PORTB,r16; rjmp back to word 0.
        compareWords(table, parseWords("0:15,239;1:7,187;2:8,187;3:252,207"));
    }

    // Any one hex digit of a toolchain's file changed: the file is refused,
    // a damaged data byte by its record's checksum, naming the line.
    void damagedDigitIsRefused()
    {
        const std::vector<std::string> file = readHexFile(BRENNWERK_TEST_DATA "/blink.hex");
        for (std::size_t line = 0; line < file.size(); ++line) {
            // Position 0 is the colon, which is no digit; the loop starts behind it.
            for (std::size_t position = 1; position < file[line].size(); ++position) {
                std::vector<std::string> damaged = file;
                char &digit = damaged[line][position];
                // The digit's value picks its successor, so 0 becomes 1, 9 becomes A and F becomes
                // 0. The result always differs from the original. The "$" makes strToInt read the
                // digit as hexadecimal.
                digit = "123456789ABCDEF0"[strToInt(std::string("$") + digit)];
                // Copied before the conversion, because convertHex may change the lines it is
                // given.
                const std::string record = damaged[line];
                FlashTable table;
                const ConversionResult result = convertHex(damaged, table);
                const QString context = QString("line %1 digit %2").arg(line + 1).arg(position);
                QVERIFY2(!result.complete() && !table.conversionComplete(), qPrintable(context));
                // Past the count the box names the record by its checksum, as the table above shows it.
                if (position >= 3) {
                    // Positions 1 and 2 are the count; changing it shifts all later fields, so the
                    // kind of error can vary. From position 3 on, the changed digit moves the sum
                    // by +1, -15, +16 or -240, never by a multiple of 256, so the checksum cannot
                    // match.
                    QVERIFY2(result == FillResult::BadChecksum, qPrintable(context));
                    // Lines are counted from 1 in the result, from 0 in this loop.
                    QCOMPARE(result.line, int(line) + 1);
                    QCOMPARE(result.record, record);
                }
            }
        }
    }

    // avr-objcopy without "-R .eeprom" puts the EEPROM section behind extended
    // address 0x0081: refused, and word 0 keeps the program's own jump unsent.
    void toolchainImageWithEeprom()
    {
        std::vector<std::string> lines = readHexFile(BRENNWERK_TEST_DATA "/eepromdata.hex");
        FlashTable table;
        QCOMPARE(convert(lines, table),
                 "HEX-Datei enthält Daten außerhalb des Flash-Speichers (Adresse 0x810000). Übertragen werden nur "
                 "Programmdaten für den Flash-Speicher.");
        QVERIFY(!table.conversionComplete());
        QCOMPARE(table.word(0), (FlashWord{18, 192}));
        // An empty word 943 shows that the relocation did not run after the refusal.
        QCOMPARE(table.word(943), FlashWord{});
    }

    void splitsLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("lines");
        // CR LF counts as one break; taken as two, it would put an empty line between c and d.
        QTest::newRow("CR, LF and CR LF") << QByteArray("a\rb\nc\r\nd") << QStringList{"a", "b", "c", "d"};
        QTest::newRow("break at the end adds no line") << QByteArray("a\r\n") << QStringList{"a"};
        // The breaks are LF, CR LF and CR, three in all, so three empty lines come before the a.
        // Line numbers in messages depend on such lines being kept.
        QTest::newRow("empty lines stay") << QByteArray("\n\r\n\ra") << QStringList{"", "", "", "a"};
        // Only CR followed by LF forms a pair; in the reverse order each ends a line of its own.
        QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        QTest::newRow("empty text") << QByteArray() << QStringList{};
    }

    void splitsLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, lines);
        QCOMPARE(splitLines(text.toStdString()), toLines(lines));
    }

    // Nothing but a regular file of at most 1 MiB is read, and nothing waits:
    // a pipe without a writer would block, /dev/zero would never end.
    void unreadableFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing")
            << "/nonexistent/x.hex"
            << "Datei /nonexistent/x.hex kann nicht geöffnet werden. Datei oder Ordner nicht gefunden.";
        QTest::newRow("folder") << "/tmp"
                                << "Datei /tmp kann nicht geöffnet werden. Das ist ein Ordner.";
        QTest::newRow("endless device") << "/dev/zero"
                                        << "Datei /dev/zero kann nicht geöffnet werden. Keine reguläre Datei.";
        // "FIFO" is a placeholder: the test creates the pipe in a temporary folder and puts its
        // real path into both the path and the message.
        QTest::newRow("named pipe without a writer") << "FIFO"
                                                     << "Datei FIFO kann nicht geöffnet werden. Keine reguläre Datei.";
        QTest::newRow("1 MiB and one byte") << "LARGE"
                                            << "Text überschreitet Memo-Kapazität";
        // Almost no text but 16,777,216 bytes: the limit has to count line ends too.
        QTest::newRow("16 MiB of line ends") << "LINE_ENDS"
                                             << "Text überschreitet Memo-Kapazität";
    }

    void unreadableFile()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        if (path == "FIFO") {
            path = folder.filePath("pipe.hex");
            // Opening such a pipe for reading waits until someone opens it for writing. Nobody
            // does here, so a reader that does not check the file type first would hang the test.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (path == "LARGE" || path == "LINE_ENDS") {
            // One byte above the capacity is the smallest size that must be refused;
            // fileOfExactlyTheCapacity checks the other side of the limit.
            const QByteArray content
                = path == "LARGE" ? QByteArray(hexFileCapacity + 1, ':') : QByteArray(16 << 20, '\n');
            path = folder.filePath("large.hex");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), content.size());
        }
        message.replace("FIFO", path);
        try {
            readHexFile(path.toStdString());
            // Reached when readHexFile returns normally; without it, a file accepted by mistake
            // would pass unnoticed.
            QFAIL("no error raised");
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
    }

    void fileOfExactlyTheCapacity()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("full.hex");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Eighteen bytes with the line end. The checksum is missing, which does not matter here:
        // reading does not examine the records.
        const QByteArray line = ":0400000012C0FFFF\n";
        QByteArray content = line.repeated(int(hexFileCapacity) / int(line.size()));
        // 58,254 lines make 1,048,572 bytes of the 1,048,576, so four blanks fill the file to the
        // last byte. They follow the final line end and form one more line.
        content += QByteArray(int(hexFileCapacity) - int(content.size()), ' ');
        QCOMPARE(file.write(content), qint64(hexFileCapacity));
        // Closing writes out what QFile still has buffered; readHexFile opens the file separately
        // and would otherwise see less.
        file.close();
        const std::vector<std::string> lines = readHexFile(path.toStdString());
        QCOMPARE(lines.size(), std::size_t(hexFileCapacity / line.size() + 1));
    }

    // Files that are no HEX images at all: each ends the way the rules above say,
    // quickly, without touching memory it should not.
    void badInput_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("words");

        // The blinker as avr-objcopy writes it in the formats that are no Intel HEX.
        QTest::newRow("ELF file from the compiler") << fileBytes(BRENNWERK_TEST_DATA "/blink.elf") << elfFile << "";
        QTest::newRow("binary image without record lines")
            << fileBytes(BRENNWERK_TEST_DATA "/blink.bin") << binaryFile << "";
        QTest::newRow("Motorola S-records") << fileBytes(BRENNWERK_TEST_DATA "/blink.srec") << sRecordFile << "";
        QTest::newRow("empty file") << QByteArray() << emptyFile << "";
        QTest::newRow("text without records") << QByteArray("int main(void)\r\n{\r\n}\r\n") << textWithoutRecords << "";

        QByteArray noise;
        // A fixed start value gives the same noise in each run, so a failure can be repeated.
        quint32 state = 12345;
        // Every file stays just below the 1 MiB a HEX file may hold.
        for (int i = 0; i < (1 << 20) - 64; ++i) {
            state = state * 1103515245u + 12345u;
            // The top byte is taken because the low bits of such a generator repeat after a few
            // steps.
            noise.append(char(state >> 24));
        }
        // This line and the record put in front of it later add 21 bytes, within the 64 left free
        // above.
        noise.prepend(":1\xff\x80\n");
        QTest::newRow("binary noise with record marks") << noise << binaryFile << "";
        // A binary image that begins with a record by chance is read as records.
        noise.prepend(":0200000012C02C\n");
        // The jump record alone makes this a HEX file, so the noise is now reported by line. The
        // byte FF is not valid UTF-8 and is shown as its Windows-1252 character.
        QTest::newRow("record, then binary noise with record marks")
            << noise << "Ungültiges Zeichen in Zeile 2: „:1ÿ…“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
            << "0:18,192";

        // The record in front is correct (its sum 0x160 needs A0), but more hex digits follow the
        // checksum. It is refused before its bytes are written, and the message quotes it without
        // the megabyte behind it.
        QTest::newRow("megabyte of digits after a good record")
            << ":0400000012C03456A0" + QByteArray((1 << 20) - 64, 'F')
            << "Falsche Prüfsumme in Zeile 1: „:0400000012C03456A0…“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
            << "";
        QTest::newRow("megabyte line of garbage") << ":" + QByteArray((1 << 20) - 64, 'Z') << textWithoutRecords << "";
        // The same kind of line as in the row before, now behind a good record; that is enough to
        // name the line instead of judging the file.
        QTest::newRow("megabyte record of garbage")
            << ":0200000012C02C\n:" + QByteArray((1 << 20) - 64, 'Z')
            << "Ungültiges Zeichen in Zeile 2: „:Z…“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
            << "0:18,192";

        // The addresses run through the 64 KiB four times. The record at 1872 would end at 1887,
        // past the last program byte, and is refused; the records before it hold zeros, so the
        // table looks empty.
        QByteArray ascending;
        for (int address = 0; address < 0x10000 * 4; address += 16)
            ascending += record(address & 0xFFFF, std::vector<std::uint8_t>(16)).toLatin1() + '\n';
        QTest::newRow("far larger than the chip") << ascending << "HEX-Datei zu groß!"
                                                  << "";

        QByteArray repeated;
        const QByteArray sixteen = record(0, {0x12, 0xC0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}).toLatin1();
        // 20,000 records of 44 bytes stay below the capacity of a file, and since they agree in
        // each byte, none is a conflict.
        for (int i = 0; i < 20000; ++i)
            repeated += sixteen + '\n';
        QTest::newRow("many records over the same words")
            << repeated << ""
            << "0:175,195;1:2,3;2:4,5;3:6,7;4:8,9;5:10,11;6:12,13;7:14,15;943:99,204";
    }

    void badInput()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QFETCH(QString, words);
        // The file's bytes reach the table through a real file, as a user's would.
        const QString path = QDir::tempPath() + "/brennwerk_bad_input.hex";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        std::vector<std::string> lines = readHexFile(path.toStdString());
        // Removed before the checks, because a failing QCOMPARE leaves the function at once and
        // would leave the file behind.
        QFile::remove(path);
        FlashTable table;
        QCOMPARE(convert(lines, table), message);
        compareWords(table, parseWords(words));
    }
};

// No application object is created: files, strings and the table are all these tests use.
QTEST_APPLESS_MAIN(TestFlashTable)
#include "test_flashtable.moc"
