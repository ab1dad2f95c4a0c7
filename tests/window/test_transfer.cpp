// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/bootloader/bootloaderprotocol.h"
#include "core/hex/heximage.h"
#include "gui/line/linestate.h"
#include "gui/mainform.h"
#include "gui/pages/terminalpage.h"
#include "gui/pages/uploadpage.h"
#include "gui/widgets/com.h"
#include "gui/widgets/flashtablemodel.h"
#include "serial/serialdevice.h"
#include "support/boardprocess.h"
#include "support/filebytes.h"
#include "support/windowtestbase.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTableView>
#include <QTest>

#include <map>
#include <optional>

namespace {

// Runs uploads against a simulated bootloader and compares the flash it ends up with to what the
// program should have put there. The helpers build HEX files from word maps and work out the
// expected flash and page counts themselves. Window tests load and convert a file in startWindow,
// then transferInWindow clicks and collects the message boxes until the transfer has ended;
// command-line tests run the built tool and read its exit code and output. The board has to be
// started before a port is mapped to it, since its device path is known only then.
constexpr int flashBytes = brennwerk::bootloader::flashBytes;
constexpr int pageWords = brennwerk::bootloader::wordsPerPage;
constexpr int bootloaderWord = brennwerk::bootloader::firstBootloaderWord;
constexpr int relocatedWord = brennwerk::bootloader::relocatedWord;

using Words = std::map<int, quint16>;
using Flash = std::vector<std::uint8_t>;

QString uploadExecutable()
{
    return QStringLiteral(BRENNWERK_BINARY_DIR "/tools/upload/brennwerk-upload");
}

// One Intel HEX record with its checksum.
QByteArray record(int address, const QByteArray &data, int type = 0)
{
    // The order is length, address with the high byte first, type, data, then the two's complement
    // of the sum. For address 0 and the data 12 C0 the sum is 02 + 12 + C0 = D4, so the record
    // closes with 2C: ":0200000012C02C". The length has to fit in one byte and the address in two.
    QByteArray bytes;
    bytes.append(char(data.size())).append(char(address >> 8)).append(char(address & 0xFF)).append(char(type));
    bytes.append(data);
    int sum = 0;
    for (const char byte : bytes)
        sum += quint8(byte);
    bytes.append(char(-sum & 0xFF));
    return ':' + bytes.toHex().toUpper() + "\r\n";
}

// A HEX file with one record per word, low byte first, and the end record.
QByteArray hexOfWords(const Words &words)
{
    QByteArray file;
    // HEX addresses count bytes while the map counts words, so word 20 goes to address 0x0028. The
    // map is sorted, hence the records ascend; a word missing from it gets no record at all. The
    // end record comes out as ":00000001FF".
    for (const auto &[word, value] : words) {
        QByteArray data;
        data.append(char(value & 0xFF)).append(char(value >> 8));
        file += record(2 * word, data);
    }
    return file + record(0, {}, 1);
}

// What the board starts with: the program area erased, a bootloader whose
// bytes can be told apart from anything the upload sends.
Flash initialFlash()
{
    // Erased flash reads 0xFF, so a page the upload left alone can be told from one written with
    // zeros. The pattern starts at word 944: byte 1888 holds 1888 * 7 + 3 = 13219, cut to its low
    // eight bits, 0xA3.
    Flash flash(flashBytes, 0xFF);
    for (int i = 2 * bootloaderWord; i < flashBytes; ++i)
        flash[std::size_t(i)] = std::uint8_t(i * 7 + 3);
    return flash;
}

// The flash after an upload of these pages: each page holds its words from the
// program (0x0000 where the program has none); the other pages keep their bytes.
Flash flashAfter(const Words &program, const QList<int> &pages)
{
    Flash flash = initialFlash();
    for (const int page : pages) {
        // Page 1 covers words 16 to 31. With 0x1234 at word 20, byte 40 becomes 0x34 and byte 41
        // becomes 0x12. A page listed twice just gets the same bytes again, so neither order nor
        // repeats in the list change the result.
        for (int word = page * pageWords; word < (page + 1) * pageWords; ++word) {
            const auto found = program.find(word);
            const quint16 value = found == program.end() ? 0 : found->second;
            flash[2 * std::size_t(word)] = std::uint8_t(value & 0xFF);
            flash[2 * std::size_t(word) + 1] = std::uint8_t(value >> 8);
        }
    }
    return flash;
}

// The program words as the chip must hold them: word 0 jumps to the
// bootloader, word 943 holds what the relocation put there.
Words relocated(Words program, quint16 word943)
{
    // An RJMP lands on its own word plus one plus its offset: 0xC3AF has the offset 0x3AF = 943
    // and, from word 0, reaches word 944. The map comes in by value, so the caller's program stays
    // as it went into the HEX file.
    program[0] = 0xC3AF;
    program[relocatedWord] = word943;
    return program;
}

// The board's report: one line per page with how often it was written.
QStringList pageLinesFor(const QList<int> &pages)
{
    // The map sorts by page, so the lines come out in page order whatever the order of sending.
    // Page 58 listed twice becomes the one line "page 58 written 2".
    std::map<int, int> counts;
    for (const int page : pages)
        ++counts[page];
    QStringList lines;
    for (const auto &[page, count] : counts)
        lines << QStringLiteral("page %1 written %2").arg(page).arg(count);
    return lines;
}

// The pages an upload sends, in order: the used ones from page 0 on, then page 58, which holds
// word 943 (58 * 16 + 15) and so goes out even for a short program. pagesUpTo(2) is 0, 1, 2, 58;
// pagesUpTo(58) names page 58 twice and has 60 entries.
QList<int> pagesUpTo(int last)
{
    QList<int> pages;
    for (int page = 0; page <= last; ++page)
        pages << page;
    return pages << 58;
}

// An empty fault stands for a healthy board and yields no option at all, rather than a "--fault="
// with nothing behind it.
QStringList faultArguments(const QString &fault)
{
    return fault.isEmpty() ? QStringList() : QStringList{QStringLiteral("--fault=") + fault};
}

} // namespace

// Lets a Words value travel through a column of a test table and QFETCH. The macro has to stand
// outside any namespace and takes one argument; the alias is needed because the comma in
// std::map<int, quint16> would split it in two.
Q_DECLARE_METATYPE(Words)

// The upload from end to end: the window and brennwerk-upload against the
// simulated bootloader on a pseudo-terminal.
class TestTransfer : public WindowTestBase {
    Q_OBJECT
private slots:
    // The expected words come from the .bin file while the window is given the .hex file, so the
    // reading of HEX records is checked against a second form of the program.
    void windowUploadsAToolchainProgram()
    {
        const QByteArray image = fileBytes(BRENNWERK_TEST_DATA "/blink.bin");
        // Two bytes make a word, the low one first: 12 C0 gives 0xC012. The condition i + 1 <
        // size() leaves out a single byte at the end.
        Words program;
        for (int i = 0; i + 1 < image.size(); i += 2)
            program[i / 2] = quint16(quint8(image[i]) | quint8(image[i + 1]) << 8);
        // avr-gcc starts with a relative jump over the vectors; word 943 must reach the same word.
        const quint16 resetJump = program[0];
        // The sum below holds only for an RJMP, whose top four bits are 0xC, so any other word 0
        // ends the test here.
        QCOMPARE(resetJump & 0xF000, 0xC000);
        // Moved from word 0 to word 943, the jump needs an offset smaller by 943, modulo 4096:
        // 0x1000 - 943 = 0xC51. For example 0xC012 reaches word 0 + 1 + 18 = 19. 0xCC51 + 0x12 =
        // 0xCC63 has the offset 0xC63, which is -925, and 943 + 1 - 925 is 19 again.
        const quint16 word943 = 0xCC51 + (resetJump & 0x0FFF);
        // The index of the last word counts, not the number of words: 16 words still end in page
        // 0, 17 reach page 1.
        const int lastPage = (int(program.size()) - 1) / pageWords;

        BoardProcess board;
        QVERIFY2(startBoard(board), qPrintable(board.errorString()));
        startWindow(board, BRENNWERK_TEST_DATA "/blink.hex");
        // The status and the marks change every few milliseconds; the view
        // hears of them at most once a frame (16 ms), plus once at the end.
        const auto *model = qobject_cast<FlashTableModel *>(window().findChild<QTableView *>("StringGrid1")->model());
        QVERIFY(model);
        int statusShown = 0;
        int marksShown = 0;
        connect(model, &FlashTableModel::statusChanged, this, [&statusShown] { ++statusShown; });
        connect(model, &FlashTableModel::dataChanged, this, [&marksShown] { ++marksShown; });
        QElapsedTimer clock;
        clock.start();
        const auto boxes = transferInWindow();
        // The division drops the frame that has only begun, and the update at the end comes
        // outside the beat; the 2 covers both. A transfer of 320 ms may thus report 22 times.
        const qint64 frames = clock.elapsed() / 16 + 2;
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
        QCOMPARE_LE(statusShown, frames);
        QCOMPARE_LE(marksShown, frames);
        // Without this, the upper limits would also hold for a table that never reported a mark.
        QCOMPARE_GT(marksShown, 0);

        const QList<int> pages = pagesUpTo(lastPage);
        QCOMPARE(board.pageLines(), pageLinesFor(pages));
        // The comparison covers the whole flash, so it also shows that the bootloader's own bytes
        // and the pages not sent are unchanged.
        QVERIFY(dumpedFlash(board) == flashAfter(relocated(program, word943), pages));
        QVERIFY(image1()->isVisible());
        QVERIFY(!image2()->isVisible());
        // The marks follow the pages: each word of a page that was sent reads "ok", even one the
        // program leaves out, and the pages between the last used one and page 58 stay blank.
        for (int word = 0; word < bootloaderWord; ++word) {
            const bool sent = pages.contains(word / pageWords);
            QCOMPARE(flashTable().confirmed(word), sent);
            QCOMPARE(model->index(word, 2).data().toString(), QString(sent ? "ok" : ""));
        }
        auto *progress = window().findChild<QProgressBar *>("ProgressBar1");
        // The bar counts the used pages and not the extra sending of page 58: with pages 0 to 2 in
        // use it ends at 3 of 3. The command-line tool counts that page as well and would say 4.
        QCOMPARE(progress->maximum(), lastPage + 1);
        QCOMPARE(progress->value(), lastPage + 1);
        QCOMPARE(flashTable().status(),
                 std::optional(brennwerk::TransferStatus{brennwerk::TransferStep::PageDone, 16}));
        QCOMPARE(window().findChild<QLabel *>("StringGrid1Status")->text(), QString("20 16"));
    }

    void windowShowsFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        // -1 matches no word, so the marks then depend on pagesWritten alone. 19 is word 3 of page
        // 1 (16 + 3), the one whose echo the fault spoils.
        QTest::addColumn<int>("wordWithoutMark");
        QTest::addColumn<bool>("pagesWritten");
        QTest::addColumn<QString>("reason");
        // Beneath it what to do next, the handbook's first steps.
        QTest::newRow("no bootloader")
            << "greeting-silent"
            << "Keine/Falsche Antwort vom Bootloader!\n\nDer Bootloader antwortet nur, wenn die Platine mit "
               "gedrücktem Taster T1 eingeschaltet wurde; sonst läuft das alte Programm. Die Platine ausschalten, T1 "
               "gedrückt halten, sie wieder einschalten und noch einmal „Alles übertragen -> “ drücken. Hilft das "
               "nicht: Ist oben rechts die Schnittstelle gewählt, an der die Platine hängt? Steckt das Kabel an beiden "
               "Enden fest, und hat die Platine Strom?"
            << -1 << false << "Bootloader antwortet nicht auf die Begrüßung";
        QTest::newRow("wrong high echo") << "echo-wrong-high=1:3"
                                         << "" << 19 << true << "Echo falsch beim oberen Byte";
        QTest::newRow("end not answered") << "end-silent"
                                          << "" << -1 << true << "Keine Antwort auf das Endekommando";
    }
    void windowShowsFailures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(int, wordWithoutMark);
        QFETCH(bool, pagesWritten);
        QFETCH(QString, reason);
        // Words 0 and 20 lie in pages 0 and 1, so together with page 58 three pages go out.
        const Words program{{0, 0xC012}, {20, 0x1234}};

        BoardProcess board;
        QVERIFY2(startBoard(board, faultArguments(fault)), qPrintable(board.errorString()));
        startWindow(board, writeHex(hexOfWords(program)));
        const auto boxes = transferInWindow();

        QVERIFY(!image1()->isVisible());
        QVERIFY(image2()->isVisible());
        // Only the start is compared, as the tool tip may go on after the reason. The accessible
        // description has to carry the same text, so that a screen reader tells as much as the
        // mouse.
        QVERIFY2(image2()->toolTip().startsWith(reason), qPrintable(image2()->toolTip()));
        QCOMPARE(image2()->accessibleDescription(), image2()->toolTip());
        // Of these faults only the unanswered greeting opens a box; the later ones show in the
        // mark and its tool tip alone.
        if (message.isEmpty()) {
            QVERIFY(boxes.isEmpty());
        } else {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].caption, QString("Fehler"));
            QCOMPARE(boxes[0].text, message);
            QCOMPARE(boxes[0].buttons, QStringList{"OK"});
        }
        // At the fixed pace neither a wrong echo nor a silent end keeps pages from being written:
        // all three go out once, and only the word with the spoiled echo lacks its mark. After a
        // silent greeting there are no pages and no marks.
        QCOMPARE(board.pageLines(), pagesWritten ? pageLinesFor(pagesUpTo(1)) : QStringList());
        for (const int word : {0, 1, 19, 20, 943})
            QCOMPARE(flashTable().confirmed(word), pagesWritten && word != wordWithoutMark);
        // A failed upload leaves the port open, so another attempt needs no new choice of port.
        QCOMPARE(com()->state(), brennwerk::ComLine::State::Open);
    }

    // A port that cannot be opened keeps the box's words and says why beneath
    // them, as the port's panel and brennwerk-upload do, instead of sending
    // the user to look for the bootloader alone.
    void windowNamesWhyThePortDidNotOpen_data()
    {
        QTest::addColumn<bool>("held");
        // How the port's reason starts; BOARD stands for the board's device.
        QTest::addColumn<QString>("reason");
        // This row leaves port 3 unmapped, and it then leads to /nonexistent/ttyS2: port numbers
        // start at 1, device names at 0.
        QTest::newRow("no such device") << false << "/nonexistent/ttyS2 gibt es nicht";
        QTest::newRow("held by another") << true << "BOARD ist belegt von ";
    }
    void windowNamesWhyThePortDidNotOpen()
    {
        QFETCH(bool, held);
        QFETCH(QString, reason);
        BoardProcess board;
        QVERIFY2(startBoard(board), qPrintable(board.errorString()));
        // In the held row the test itself occupies the device, so the window is the second to open
        // it and is refused. The holder has to live until the transfer has been tried; released
        // earlier, the port would open. An empty OpenedDevice holds nothing.
        const auto holder
            = held ? brennwerk::SerialDevice::open(board.devicePath().toStdString(), {}) : brennwerk::OpenedDevice{};
        QCOMPARE(bool(holder.device), held);
        if (held)
            m_fixture->mapPort(3, board.devicePath());
        reason.replace("BOARD", board.devicePath());
        // startWindow is not used here, because it maps port 3 to the board, and the row without a
        // device needs that number unmapped.
        m_fixture->rememberPort(3);
        m_fixture->start({writeHex(hexOfWords({{0, 0xC012}}))});
        click("UebernehmenBtn");
        const auto boxes = transferInWindow();

        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].caption, QString("Fehler"));
        QVERIFY2(com()->toolTip().startsWith(reason), qPrintable(com()->toolTip()));
        // The box has to quote the tool tip of the port's panel word for word, so the two places
        // cannot give different reasons.
        QCOMPARE(boxes[0].text,
                 "Keine/Falsche Antwort vom Bootloader!\n\nSchnittstelle kann nicht geöffnet werden: "
                     + com()->toolTip()
                     + "\n\nDer Bootloader wurde nicht gefragt. Was gegen diesen Grund hilft, steht im Handbuch (F1) "
                       "unter „Schnittstelle“; danach die Schnittstelle oben rechts noch einmal wählen.");
        QVERIFY(image2()->isVisible());
    }

    // schnell=1 in the settings file puts the window's upload at the line's
    // own pace, read at each click. There the marks wait for the byte that
    // closes a page: a board that never closes one leaves every row
    // unmarked, where the fixed pace marks each word whose echoes came.
    void windowReadsSchnell_data()
    {
        QTest::addColumn<bool>("fast");
        QTest::newRow("fixed pace") << false;
        QTest::newRow("schnell=1") << true;
    }
    void windowReadsSchnell()
    {
        QFETCH(bool, fast);
        BoardProcess board;
        QVERIFY2(startBoard(board, {"--fault=no-extra-byte"}), qPrintable(board.errorString()));
        startWindow(board, writeHex(hexOfWords({{0, 0xC012}, {20, 0x1234}})));
        // Set after the window has started, so a value read only once at the start would fail this
        // test.
        m_fixture->setSchnell(fast);
        QVERIFY(transferInWindow().isEmpty());

        QVERIFY(image2()->isVisible());
        // Both paces end with the same reason, and the board has written all three pages in either
        // case. What differs is only the marks checked below.
        QCOMPARE(image2()->toolTip(), QString("Seite 0 nicht bestätigt: kein Byte nach dem letzten Wort"));
        QCOMPARE(board.pageLines(), pageLinesFor(pagesUpTo(1)));
        // One word from each page sent: 0 from page 0, 20 from page 1 and 942 from page 58 (942 /
        // 16 = 58).
        for (const int word : {0, 20, 942})
            QCOMPARE(flashTable().confirmed(word), !fast);
    }

    // Whatever would start another exchange, pull the line away or rewrite the
    // table is refused while the transfer runs; the transfer goes on unharmed.
    void oneExchangeOnTheLine()
    {
        // Word 100 lies in page 6, so pages 0 to 6 and page 58 go out, enough to keep the transfer
        // running when the timer fires.
        const Words program{{0, 0xC012}, {100, 0x1234}};
        BoardProcess board;
        QVERIFY2(startBoard(board), qPrintable(board.errorString()));
        startWindow(board, writeHex(hexOfWords(program)));
        auto *selector = window().findChild<QComboBox *>("ComboBox1");

        // Gives the text button something to send, so that it is the busy line that has to refuse
        // it.
        window().findChild<QLineEdit *>("SendeTextEdit")->setText("A");
        const QStringList refused{"UebertragenBtn", "UebernehmenBtn", "CalBtn",    "SendeTextBtn",
                                  "SendeCRBtn",     "Button1",        "EmpfangBtn"};
        bool attempted = false;
        // The timer is armed before the transfer and fires while transferInWindow keeps the event
        // loop going. The locals captured by reference are still alive then, as the call returns
        // only once the transfer has ended. click() does nothing on a disabled button, so each box
        // counted below also shows that its button was enabled.
        QTimer::singleShot(300, &window(), [this, selector, &refused, &attempted] {
            for (const QString &name : refused)
                window().findChild<QPushButton *>(name)->click();
            // Index 4 would be COM 5. The refusal has to put the selector back to index 2, COM 3,
            // as checked at the end.
            selector->setCurrentIndex(4);
            attempted = true;
        });
        const auto boxes = transferInWindow();

        QVERIFY(attempted);
        // Seven buttons and the selector make eight boxes. A larger or smaller number would mean
        // that an attempt passed silently or that the transfer itself brought up a box.
        QCOMPARE(boxes.size(), refused.size() + 1);
        for (const auto &box : boxes)
            QCOMPARE(box.text, QString("Die Schnittstelle ist belegt: Es läuft gerade eine Übertragung."));
        QVERIFY(image1()->isVisible());
        QCOMPARE(board.pageLines(), pageLinesFor(pagesUpTo(6)));
        QVERIFY(flashTable().confirmed(100));
        QCOMPARE(window().portNr(), 3);
        QCOMPARE(selector->currentIndex(), 2);
        QCOMPARE(QString::fromStdString(com()->caption()), QString("COM 3"));
        // Neither the finished transfer nor the refused attempts may leave the line marked as
        // busy, or everything after them would be refused too.
        QVERIFY(window().lineState().idle());
        QVERIFY(!window().terminalPage().empfangAktiv());
    }

    // A conversion that stops part-way, or refuses the program, leaves word 0
    // unrelocated; sent, the chip would never again start its bootloader, or
    // never the program. The button is still enabled from the earlier success,
    // but nothing reaches the line.
    void halfConvertedTableIsNotSent_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("conversionMessage");
        QTest::addColumn<int>("wordZeroLow");
        // Two good words come before the error, so the table already holds the new word 0 when the
        // conversion stops. The address 0x075E is byte 1886, which is word 943, the place of the
        // relocated jump; even a record without data is too large there.
        const QByteArray start = record(0, QByteArray("\x12\xC0", 2)) + record(2, QByteArray("\x34\x12", 2));
        QTest::newRow("bad field on line 3") << start + ":020004\r\n"
                                             << "Unvollständiger Datensatz in Zeile 3: „:020004“. Die HEX-Datei ist "
                                                "beschädigt; bitte neu erzeugen."
                                             << 18;
        QTest::newRow("too large") << start + record(0x075E, {}) << "HEX-Datei zu groß!" << 18;
        // Relocated, word 943 would be 0x0D51, no jump: the chip would never reach the program.
        QTest::newRow("no jump at word 0")
            << hexOfWords({{1, 0x5A5A}})
            << "Das Programm beginnt nicht mit einem Sprung an Adresse 0. Dieser Sprung wird für den Bootloader an "
               "das Ende des Programmspeichers verlegt; ohne ihn startet das Programm nie. Das Programm muss an "
               "Adresse 0 mit einem Sprung (RJMP) zu seinem Start beginnen, wie ihn die Vektortabelle jedes "
               "Compilers enthält; in Assembler als ersten Befehl „rjmp“ zum Start schreiben."
            << 0;
    }
    void halfConvertedTableIsNotSent()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, conversionMessage);
        QFETCH(int, wordZeroLow);
        BoardProcess board;
        QVERIFY2(startBoard(board), qPrintable(board.errorString()));
        // This first conversion has to succeed: it enables the upload button, which stays enabled
        // through the failed conversion that follows.
        startWindow(board, writeHex(hexOfWords({{0, 0xC012}})));

        window().ladeHexDatei(writeHex(file));
        const auto conversion = closingMessageBoxes([this] { click("UebernehmenBtn"); });
        QCOMPARE(conversion.size(), 1);
        QCOMPARE(conversion[0].text, conversionMessage);
        // After a relocation word 0 would be 0xC3AF, with the low byte 175. Finding 18 (0x12) or 0
        // shows that the new file's word stands there and has not been relocated.
        QCOMPARE(flashTable().word(0).low, wordZeroLow);
        QVERIFY(window().findChild<QPushButton *>("UebertragenBtn")->isEnabled());

        const auto boxes = transferInWindow();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].caption, QString("Fehler"));
        QCOMPARE(boxes[0].text,
                 QString("Die letzte Umsetzung der HEX-Datei ist nicht vollständig; "
                         "die Tabelle wird nicht übertragen."));
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        // Bytes sent by mistake need a moment to reach the board; asked at once, it could report
        // nothing although something was on its way.
        QTest::qWait(200);
        QVERIFY(board.received().isEmpty());
        QVERIFY(board.pageLines().isEmpty());
        // A refused upload counts neither as a success nor as a failure, so both marks stay
        // hidden.
        QVERIFY(!image1()->isVisible() && !image2()->isVisible());
        QCOMPARE(flashTable().word(0).low, wordZeroLow);
    }

    // The table goes out only for the file shown, compared by content: loaded
    // after the conversion, another program is refused with a box naming both
    // files, before a byte reaches the line; the same text, loaded again or
    // under another name, is sent. After "Übernehmen ->" the new table goes.
    void staleTableIsRefused_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("refusal");
        // FIRST and SECOND stand for the names of the files loaded.
        QTest::newRow("another program") << "other"
                                         << "Die Tabelle stammt aus „FIRST“, angezeigt wird „SECOND“: Übertragen würde "
                                            "das Programm aus „FIRST“. Bitte zuerst „Übernehmen ->“ klicken, dann "
                                            "„Alles übertragen -> “.";
        QTest::newRow("the file changed and loaded again")
            << "changed"
            << "Die Tabelle stammt aus „FIRST“, wie die Datei vor dem letzten Laden war; angezeigt wird ihr "
               "jetziger Inhalt. Bitte zuerst „Übernehmen ->“ klicken, dann „Alles übertragen -> “.";
        QTest::newRow("the same file loaded again") << "same"
                                                    << "";
        QTest::newRow("the same text under another name") << "copy"
                                                          << "";
    }
    void staleTableIsRefused()
    {
        QFETCH(QString, second);
        QFETCH(QString, refusal);
        const QByteArray first = hexOfWords({{0, 0xC012}, {20, 0x1234}});
        // The programs differ in their last used page: word 20 lies in page 1, word 40 in page 2.
        // The board's page lines therefore tell which of the two was sent.
        const QByteArray other = hexOfWords({{0, 0xC012}, {40, 0x5678}});
        BoardProcess board;
        QVERIFY2(startBoard(board), qPrintable(board.errorString()));
        const QString firstPath = writeHex(first);
        startWindow(board, firstPath);
        if (second == "same") {
            window().ladeHexDatei(firstPath);
        } else if (second == "changed") {
            QFile file(firstPath);
            // The new content goes into the same path. The file name stays equal, so only the
            // comparison of contents can tell this row from the one that loads the same file
            // again.
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(other);
            file.close();
            window().ladeHexDatei(firstPath);
        } else {
            // writeHex takes a new file name at each call, so "copy" gives the same text a second
            // name.
            window().ladeHexDatei(writeHex(second == "copy" ? first : other));
        }
        // replace() changes each occurrence, so a text that names FIRST twice is filled in
        // completely. The second name comes from the page itself and so has to be read after the
        // loading.
        refusal.replace("FIRST", QFileInfo(firstPath).fileName());
        refusal.replace("SECOND", QFileInfo(window().uploadPage().hexDatei()).fileName());

        const auto boxes = transferInWindow();
        if (refusal.isEmpty()) {
            QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
            QVERIFY(image1()->isVisible());
            QCOMPARE(board.pageLines(), pageLinesFor(pagesUpTo(1)));
            return;
        }
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].caption, QString("Fehler"));
        QCOMPARE(boxes[0].text, refusal);
        QTest::qWait(200);
        QVERIFY(board.received().isEmpty());
        QVERIFY(!image1()->isVisible() && !image2()->isVisible());

        // The refusal does not last: once converted, the table belongs to the file shown. Page 2
        // in the board's report proves that the second program went out.
        m_fixture->click("UebernehmenBtn");
        QVERIFY(transferInWindow().isEmpty());
        QVERIFY(image1()->isVisible());
        QCOMPARE(board.pageLines(), pageLinesFor(pagesUpTo(2)));
    }

    // The tick speaks of the file the table was made from: a file handed over
    // while the upload runs is shown once its result is, and the tick goes
    // with the other file; so does an earlier tick when another file is loaded.
    void tickBelongsToTheFileShown()
    {
        BoardProcess board;
        QVERIFY2(startBoard(board), qPrintable(board.errorString()));
        // Word 941 lies in page 58, so pages 0 to 58 are all in use and the upload is still
        // running when the timer fires after 300 ms.
        const QString first = writeHex(hexOfWords({{0, 0xC012}, {941, 0x1111}}));
        startWindow(board, first);
        const QString other = writeHex(hexOfWords({{0, 0xC012}, {40, 0x5678}}));
        QString titleDuringUpload;
        QTimer::singleShot(300, &window(), [this, &other, &titleDuringUpload] {
            // The title is read right after the call and still has to name the first file: loading
            // is put off while the upload runs, not refused. The second title check shows that it
            // was made up for afterwards.
            window().ladeHexDatei(other);
            titleDuringUpload = window().windowTitle();
        });
        const auto boxes = transferInWindow();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
        QCOMPARE(titleDuringUpload, "Brennwerk [" + QFileInfo(first).fileName() + "]");
        QCOMPARE(window().windowTitle(), "Brennwerk [" + QFileInfo(other).fileName() + "]");
        // The upload succeeded, but by now the other file is shown, so its tick has already gone.
        QVERIFY(!image1()->isVisible() && !image2()->isVisible());

        m_fixture->click("UebernehmenBtn");
        QVERIFY(transferInWindow().isEmpty());
        QVERIFY(image1()->isVisible());
        // Loading alone, with no conversion after it, has to be enough to take the tick away.
        window().ladeHexDatei(first);
        QVERIFY(!image1()->isVisible());
    }

    // A receive run takes what comes in: no transfer may start inside it.
    void noTransferDuringAReceiveRun()
    {
        BoardProcess board;
        QVERIFY2(startBoard(board), qPrintable(board.errorString()));
        startWindow(board, writeHex(hexOfWords({{0, 0xC012}})));
        auto *receive = window().findChild<QPushButton *>("EmpfangBtn");
        // Both timers are armed before the run begins. After 200 ms a transfer is tried inside the
        // run; after 600 ms a second click on the receive button ends it. The wait of 700 ms below
        // keeps the event loop going past both.
        QTimer::singleShot(200, &window(), [this] { window().findChild<QPushButton *>("UebertragenBtn")->click(); });
        QTimer::singleShot(600, receive, &QPushButton::click);
        const auto boxes = closingMessageBoxes([this, receive] {
            receive->click();
            QTest::qWait(700);
            QVERIFY(m_fixture->waitForLine());
        });

        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QString("Die Schnittstelle ist belegt: Es läuft gerade ein Empfang."));
        QVERIFY(board.received().isEmpty());
        QVERIFY(!image1()->isVisible() && !image2()->isVisible());
        QVERIFY(window().lineState().idle());
    }

    void closingTheWindowEndsTheTransfer()
    {
        // Every page up to 58: a whole upload takes seconds.
        const Words program{{0, 0xC012}, {941, 0x1111}};
        BoardProcess board;
        QVERIFY2(startBoard(board), qPrintable(board.errorString()));
        startWindow(board, writeHex(hexOfWords(program)));

        QElapsedTimer sinceClose;
        QTimer::singleShot(400, &window(), [this, &sinceClose] {
            sinceClose.start();
            window().close();
        });
        // Here the wait ends when the window has gone, not when the line reports its end as in
        // transferInWindow. The clock is started just before close(), so it measures only what the
        // closing takes.
        const auto boxes = closingMessageBoxes([this] {
            QTest::mouseClick(window().findChild<QPushButton *>("UebertragenBtn"), Qt::LeftButton);
            QVERIFY(waitUntil([this] { return !window().isVisible(); }));
        });
        // The clock is valid only if the timer has fired; before that elapsed() would have no
        // meaning.
        QVERIFY(sinceClose.isValid());
        // The exchange must not run on against the closed port, one time-out after another.
        QVERIFY2(sinceClose.elapsed() < 1000, qPrintable(QString::number(sinceClose.elapsed())));

        // This opens only if the window has let go of the device; a port still held would be
        // refused as occupied.
        QVERIFY(brennwerk::SerialDevice::open(board.devicePath().toStdString(), {}).device);
        QCOMPARE(
            QSettings(m_fixture->filePath("brennwerk.ini"), QSettings::IniFormat).value("Einstellungen/com").toString(),
            QString("3"));
        // Nothing shows over the closed window.
        QTest::qWait(100);
        QVERIFY(boxes.isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
        // isVisible() is false for any child of a closed window. isVisibleTo() asks instead
        // whether the mark would show if the window did.
        QVERIFY(!image1()->isVisibleTo(&window()) && !image2()->isVisibleTo(&window()));
        // A complete upload would give 59 lines, one for each page from 0 to 58, with the second
        // writing of page 58 counted in its line. Fewer lines show that the upload stopped on the
        // way.
        QVERIFY(board.pageLines().size() < 59);
    }

    void uploadWritesTheUsedPages_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Words>("program");
        QTest::addColumn<int>("word943");
        QTest::addColumn<QList<int>>("pages");
        // Word 40 lies in page 2, so pages 0 to 2 and 58 are sent. The relocated jump is 0xCC51
        // plus the offset 0x12 of word 0, which makes 0xCC63.
        const Words word40{{0, 0xC012}, {40, 0xABCD}};
        QTest::newRow("last word 40") << hexOfWords(word40) << word40 << 0xCC63 << pagesUpTo(2);
        // Page 58 is both the last used page and the one with word 943: it goes out in its turn
        // and once more at the end, 60 page writes in all.
        const Words word941{{0, 0xC000}, {941, 0x1111}};
        QTest::newRow("last word 941: page 58 twice") << hexOfWords(word941) << word941 << 0xCC51 << pagesUpTo(58);
        // Word 942 does not count in the search for the last used page, so pages 1 to 57 are left
        // out. It still reaches the chip, because page 58 is sent with all its words. The jump
        // becomes 0xCC51 + 0x100 = 0xCD51.
        const Words word942{{0, 0xC100}, {942, 0x2222}};
        QTest::newRow("word 942 is not searched") << hexOfWords(word942) << word942 << 0xCD51 << pagesUpTo(0);
        // Zero words at the end do not count as used. The last word other than zero is word 5, so
        // pages 1 and 2 are not sent, and words 20 and 40 still read 0xFFFF on the board.
        const Words trailingZeros{{0, 0xC012}, {5, 0x0001}, {20, 0x0000}, {40, 0x0000}};
        QTest::newRow("trailing zero words") << hexOfWords(trailingZeros) << trailingZeros << 0xCC63 << pagesUpTo(0);
    }
    void uploadWritesTheUsedPages()
    {
        QFETCH(QByteArray, file);
        QFETCH(Words, program);
        QFETCH(int, word943);
        QFETCH(QList<int>, pages);
        BoardProcess board;
        QVERIFY2(startBoard(board), qPrintable(board.errorString()));

        const auto run = upload({writeHex(file), board.devicePath()});
        QVERIFY2(run.exitCode == 0, qPrintable(run.lastLine));
        // The tool counts page writes, not different pages, so the row that writes page 58 twice
        // expects 60.
        QVERIFY2(run.lastLine == QString("Übertragung bestätigt: %1 Seiten").arg(pages.size()),
                 qPrintable(run.lastLine));
        QCOMPARE(board.pageLines(), pageLinesFor(pages));
        QVERIFY(dumpedFlash(board) == flashAfter(relocated(program, quint16(word943)), pages));
    }

    // A fault such as echo-lost=2:8 names the page and the word within it; the message adds the
    // word's place in the whole flash, 2 * 16 + 8 = 40. The reasons are regular expressions, which
    // is why the brackets in them are escaped.
    void uploadReportsFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("fast");
        for (const bool fast : {false, true}) {
            // newRow returns a reference to an object that cannot be copied, and the lambda's
            // deduced return type would drop the reference. So it returns a pointer, which each
            // row below dereferences. The prefix keeps the names apart, as each fault appears once
            // for either pace.
            const auto row = [fast](const char *name) {
                return &QTest::newRow(qPrintable(QString(fast ? "fast: " : "fixed: ") + name));
            };
            *row("greeting not answered") << "greeting-silent"
                                          << "^Bootloader antwortet nicht auf die Begrüßung$" << fast;
            *row("greeting answered wrong") << "greeting-wrong"
                                            << "^Falsche Antwort des Bootloaders auf die Begrüßung$" << fast;
            // The high byte's echo comes first then, and stands for the low one.
            *row("low echo lost") << "echo-lost=2:8"
                                  << "^Echo falsch beim unteren Byte von Wort 8 auf Seite 2 \\(Flash-Wort 40\\)$"
                                  << fast;
            // At the fast pace the next word's low byte is out already; where
            // its echo matches the lost one, the page's count comes up short
            // at its end.
            *row("high echo lost")
                << "echo-lost-high=1:3"
                << (fast ? "^Echo falsch beim oberen Byte von Wort 15 auf Seite 1 \\(Flash-Wort 31\\)$"
                         : "^Kein Echo beim oberen Byte von Wort 3 auf Seite 1 \\(Flash-Wort 19\\)$")
                << fast;
            *row("low echo wrong") << "echo-wrong=0:0"
                                   << "^Echo falsch beim unteren Byte von Wort 0 auf Seite 0 \\(Flash-Wort 0\\)$"
                                   << fast;
            *row("high echo wrong in page 58")
                << "echo-wrong-high=58:15"
                << "^Echo falsch beim oberen Byte von Wort 15 auf Seite 58 \\(Flash-Wort 943\\)$" << fast;
            // Late echoes miss their 20 ms; what arrives instead belongs to another byte.
            *row("echoes 25 ms late") << "echo-late=25"
                                      << "^(Kein Echo|Echo falsch) .* auf Seite 0 " << fast;
            *row("no byte after a page") << "no-extra-byte"
                                         << "^Seite 0 nicht bestätigt: kein Byte nach dem letzten Wort$" << fast;
            *row("end not answered") << "end-silent"
                                     << "^Keine Antwort auf das Endekommando$" << fast;
            *row("line hung up") << "hangup-after=60"
                                 << " ist nicht mehr vorhanden$" << fast;
        }
    }
    void uploadReportsFaults()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        QFETCH(bool, fast);
        BoardProcess board;
        QVERIFY2(startBoard(board, faultArguments(fault)), qPrintable(board.errorString()));

        const QStringList pace = fast ? QStringList{"--schnell"} : QStringList();
        const auto run
            = upload(pace + QStringList{writeHex(hexOfWords({{0, 0xC012}, {40, 0xABCD}})), board.devicePath()});
        // 4 means that the port failed, 1 that the bootloader did not confirm the upload.
        QCOMPARE(run.exitCode, fault.startsWith("hangup") ? 4 : 1);
        // The reason in one line; where no bootloader answered, what to do next beneath it.
        const bool silent = fault.startsWith("greeting");
        // Counted from the end, because progress lines may come before it. Both greeting faults
        // add a line of advice, which makes the reason the last line but one. With too few lines
        // value() gives an empty string, which fails the next check instead of reading past the
        // list.
        const QString reasonLine = run.errorLines.value(run.errorLines.size() - (silent ? 2 : 1));
        QVERIFY2(reasonLine.startsWith("brennwerk-upload: "), qPrintable(run.errorLines.join('\n')));
        // The program's name is cut off so that a pattern starting with ^ can match at the reason
        // itself.
        const QString shown = reasonLine.mid(int(qstrlen("brennwerk-upload: ")));
        QVERIFY2(QRegularExpression(reason).match(shown).hasMatch(), qPrintable(shown));
        if (silent)
            QVERIFY2(run.lastLine.startsWith("Der Bootloader antwortet nur, wenn die Platine mit gedrücktem Taster T1 "
                                             "eingeschaltet wurde;")
                         && run.lastLine.contains("brennwerk-upload --list"),
                     qPrintable(run.lastLine));
    }

    // The exit code tells how far the tool came: 2 for the arguments, 3 for the HEX file, 4 for
    // the port. GOOD, LARGE and MALFORMED are placeholders that the test replaces with files of
    // its own.
    void uploadRefuses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("reason");
        const QString good = QStringLiteral("GOOD");
        QTest::newRow("nothing") << QStringList{} << 2 << "HEX-Datei und Schnittstelle erwartet";
        QTest::newRow("file alone") << QStringList{good} << 2 << "HEX-Datei und Schnittstelle erwartet";
        QTest::newRow("unknown option") << QStringList{"--langsam", good, "3"} << 2 << "unbekannte Option --langsam";
        QTest::newRow("--alle with a port")
            << QStringList{"--alle", good, "3"} << 2 << "--alle nimmt nur die HEX-Datei, keine Schnittstelle";
        QTest::newRow("port 0") << QStringList{good, "0"} << 2 << "keine Schnittstelle 0";
        QTest::newRow("missing file") << QStringList{
            "/nonexistent/x.hex",
            "3"} << 3 << "Datei /nonexistent/x.hex kann nicht geöffnet werden. Datei oder Ordner nicht gefunden.";
        QTest::newRow("too large") << QStringList{"LARGE", "3"} << 3 << "HEX-Datei zu groß!";
        QTest::newRow("malformed") << QStringList{"MALFORMED", "3"} << 3
                                   << "Unvollständiger Datensatz in Zeile 2: „:020000“. Die HEX-Datei ist beschädigt; "
                                      "bitte neu erzeugen.";
        QTest::newRow("no such device") << QStringList{good, "/nonexistent/tty"} << 4
                                        << "Schnittstelle kann nicht geöffnet werden: /nonexistent/tty gibt es nicht";
        // Number 99 leads to /dev/ttyS98, as the numbers start at 1 and the device names at 0.
        // That is also why port 0 is refused further up.
        QTest::newRow("port number") << QStringList{good, "99"} << 4
                                     << "Schnittstelle kann nicht geöffnet werden: /dev/ttyS98 gibt es nicht";
    }
    void uploadRefuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, reason);
        const std::map<QString, QByteArray> files{{"GOOD", hexOfWords({{0, 0xC012}})},
                                                  {"LARGE", record(0x075E, {})},
                                                  {"MALFORMED", ":0200000012C02C\r\n:020000\r\n"}};
        // The loop goes by reference, so the placeholders are replaced in the list itself.
        // Arguments that are no placeholder pass unchanged, and only the files a row names get
        // written.
        for (QString &argument : arguments) {
            if (files.contains(argument))
                argument = writeHex(files.at(argument));
        }
        const auto run = upload(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.errorLines.value(0) == "brennwerk-upload: " + reason, qPrintable(run.errorLines.join('\n')));
    }

    // A port number reaches the device the window's settings file names for it.
    void uploadTakesPortFromSettings()
    {
        BoardProcess board;
        QVERIFY2(startBoard(board), qPrintable(board.errorString()));
        m_fixture->mapPort(5, board.devicePath());

        const auto listed = upload({"--list"});
        QCOMPARE(listed.exitCode, 0);
        // A line of the list holds the number, the device path and its state, parted by tabs.
        QVERIFY2(listed.output.contains("5\t" + board.devicePath() + "\tvorhanden\n"), qPrintable(listed.output));

        const auto run = upload({writeHex(hexOfWords({{0, 0xC012}})), "5"});
        QCOMPARE(run.exitCode, 0);
        // A program of one word uses page 0 only; page 58 follows for the relocated jump.
        QCOMPARE(board.pageLines(), pageLinesFor({0, 58}));
    }

    // The port as the window names it, in any case; "--" before a file whose
    // name begins with "-"; and the progress counting every page the upload
    // sends, page 58 among them, of as many.
    void uploadTakesPortsAsTheWindowNamesThem_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("COM5") << "COM5";
        QTest::newRow("com5") << "com5";
        QTest::newRow("5") << "5";
    }
    void uploadTakesPortsAsTheWindowNamesThem()
    {
        QFETCH(QString, port);
        BoardProcess board;
        QVERIFY2(startBoard(board), qPrintable(board.errorString()));
        m_fixture->mapPort(5, board.devicePath());
        // The name has to be given without its folder, since a full path would begin with "/" and
        // not with "-". The process therefore runs in the fixture's folder, which upload() does
        // not set, so QProcess is used directly here.
        const QString dashed = m_fixture->filePath("-programm.hex");
        QVERIFY(QFile::copy(writeHex(hexOfWords({{0, 0xC012}, {40, 0xABCD}})), dashed));

        QProcess process;
        process.setWorkingDirectory(m_fixture->folder());
        process.start(uploadExecutable(), {"--", "-programm.hex", port});
        QVERIFY(process.waitForFinished(60000));
        const QStringList lines = QString::fromUtf8(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        QVERIFY2(process.exitCode() == 0, qPrintable(lines.join('\n')));
        // The progress counts pages in the order they are sent, not by their number: pages 0, 1, 2
        // and 58 are the first to the fourth of 4.
        QCOMPARE(lines,
                 (QStringList{"Übertragen: Seite 1 von 4", "Übertragen: Seite 2 von 4", "Übertragen: Seite 3 von 4",
                              "Übertragen: Seite 4 von 4", "Übertragung bestätigt: 4 Seiten"}));
        QCOMPARE(board.pageLines(), pageLinesFor(pagesUpTo(2)));
    }

    // --list says what stands behind each number where it is no serial port.
    void listNamesWhatIsNoPort()
    {
        BoardProcess board;
        QVERIFY2(startBoard(board), qPrintable(board.errorString()));
        const QString file = writeHex(hexOfWords({{0, 0xC012}}));
        // One number each for a plain file, a device that is no serial port, a folder and a real
        // board. Numbers 5 and 6 stay unmapped and lead to devices that do not exist.
        m_fixture->mapPort(1, file);
        m_fixture->mapPort(2, "/dev/null");
        m_fixture->mapPort(3, m_fixture->folder());
        m_fixture->mapPort(4, board.devicePath());
        const auto listed = upload({"--list"});
        QCOMPARE(listed.exitCode, 0);
        const QStringList lines = listed.output.split('\n', Qt::SkipEmptyParts);
        // Only the first six lines are compared, so the list may go on after them.
        QCOMPARE(lines.mid(0, 6),
                 (QStringList{"1\t" + file + "\tkeine Schnittstelle: eine gewöhnliche Datei",
                              "2\t/dev/null\tkeine Schnittstelle: ein Gerät anderer Art",
                              "3\t" + m_fixture->folder() + "\tkeine Schnittstelle: ein Ordner",
                              "4\t" + board.devicePath() + "\tvorhanden", "5\t/nonexistent/ttyS4\tnicht vorhanden",
                              "6\t/nonexistent/ttyS5\tnicht vorhanden"}));
    }

    // Healthy and faulty boards in one run: each ends with its own result and
    // reason, in a line of its own as it ends; the healthy ones get the whole
    // program as if they had been alone.
    void uploadToManyBoards()
    {
        // What one board is told to do wrong, with the result word and the pattern for the reason
        // that the tool has to print for it. An empty fault is a healthy board.
        struct Case {
            QString fault;
            QString result;
            QString reason;
        };
        const QList<Case> cases{
            {"", "bestätigt", "^4 Seiten$"},
            {"greeting-silent", "nicht bestätigt", "^Bootloader antwortet nicht auf die Begrüßung$"},
            {"echo-wrong-high=1:3", "nicht bestätigt",
             "^Echo falsch beim oberen Byte von Wort 3 auf Seite 1 \\(Flash-Wort 19\\)$"},
            {"", "bestätigt", "^4 Seiten$"},
            {"hangup-after=40", "Schnittstellenfehler", " ist nicht mehr vorhanden$"},
            {"end-silent", "nicht bestätigt", "^Keine Antwort auf das Endekommando$"},
            {"echo-late=25", "nicht bestätigt", "^(Kein Echo|Echo falsch) .* auf Seite 0 "},
        };
        const Words program{{0, 0xC012}, {40, 0xABCD}};
        std::vector<std::unique_ptr<BoardProcess>> boards;
        QStringList arguments{writeHex(hexOfWords(program))};
        for (const Case &board : cases) {
            // The vector holds pointers, so its growth moves those and leaves the running
            // processes where they are.
            boards.push_back(std::make_unique<BoardProcess>());
            QVERIFY2(startBoard(*boards.back(), faultArguments(board.fault)), qPrintable(boards.back()->errorString()));
            arguments << boards.back()->devicePath();
        }
        const QString missing = m_fixture->filePath("no-such-tty");
        arguments << missing;

        const auto run = upload(arguments);
        // One failed port is enough for exit code 4, although two boards were confirmed; it also
        // outranks the 1 for boards that did not confirm.
        QCOMPARE(run.exitCode, 4);
        const QStringList lines = run.output.split('\n', Qt::SkipEmptyParts);
        // Seven boards, the missing port and the closing summary make nine lines.
        QCOMPARE(lines.size(), cases.size() + 2);
        // The port that does not open ends first, long before any exchange.
        QCOMPARE(lines.first(),
                 missing + '\t' + missing
                     + "\tSchnittstellenfehler\tSchnittstelle kann nicht "
                       "geöffnet werden: "
                     + missing + " gibt es nicht");
        // Confirmed are the two healthy boards. Not confirmed are the silent greeting, the wrong
        // echo, the silent end and the late echoes. The port errors are the line that hung up and
        // the path that does not exist.
        QCOMPARE(lines.last(), QString("Platinen: 8, bestätigt: 2, nicht bestätigt: 4, Schnittstellenfehler: 2"));
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const QString device = boards[std::size_t(i)]->devicePath();
            // The boards end in no fixed order, so each line is looked up by its device. The tab
            // in the pattern keeps /dev/pts/1 from also matching /dev/pts/10, and escape() keeps
            // characters of the path from acting as part of the pattern.
            const QStringList ofBoard
                = lines.filter(QRegularExpression("^" + QRegularExpression::escape(device) + "\t"));
            QCOMPARE(ofBoard.size(), 1);
            const QStringList fields = ofBoard[0].split('\t');
            // The fields are the port as it was given, its device, the result and the reason. The
            // first two are equal here because the ports were given as paths.
            QCOMPARE(fields.size(), 4);
            QCOMPARE(fields[1], device);
            QCOMPARE(fields[2], cases[i].result);
            QVERIFY2(QRegularExpression(cases[i].reason).match(fields[3]).hasMatch(), qPrintable(fields[3]));
            if (cases[i].result == "bestätigt") {
                QCOMPARE(boards[std::size_t(i)]->pageLines(), pageLinesFor(pagesUpTo(2)));
                QVERIFY(dumpedFlash(*boards[std::size_t(i)]) == flashAfter(relocated(program, 0xCC63), pagesUpTo(2)));
            }
        }
        // The board at index 1 is the one that left the greeting unanswered, so no page may have
        // been written to it.
        QVERIFY(boards[1]->pageLines().isEmpty());
    }

    // Two exchanges on one line would garble both: refused before a byte is sent.
    void uploadRefusesOneDeviceTwice_data()
    {
        // BOARD, OTHER and LINK stand for device paths known only once the boards run. The reason
        // names the two arguments that clash in the order given, then the device as the first of
        // them reaches it: LINK before BOARD gives LINK, BOARD before 7 gives BOARD.
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<QString>("reason");
        QTest::newRow("same path twice") << QStringList{"BOARD", "BOARD"}
                                         << "Schnittstelle BOARD ist zweimal angegeben";
        QTest::newRow("same number twice") << QStringList{"5", "OTHER", "5"} << "Schnittstelle 5 ist zweimal angegeben";
        QTest::newRow("number and its device")
            << QStringList{"5", "BOARD"} << "5 und BOARD erreichen dasselbe Gerät BOARD";
        QTest::newRow("two numbers") << QStringList{"5", "6"} << "5 und 6 erreichen dasselbe Gerät BOARD";
        QTest::newRow("link and device") << QStringList{"LINK", "BOARD"}
                                         << "LINK und BOARD erreichen dasselbe Gerät LINK";
        QTest::newRow("device and number of its link")
            << QStringList{"OTHER", "BOARD", "7"} << "BOARD und 7 erreichen dasselbe Gerät BOARD";
    }
    void uploadRefusesOneDeviceTwice()
    {
        QFETCH(QStringList, ports);
        QFETCH(QString, reason);
        const QString link = m_fixture->filePath("board-link");
        BoardProcess board;
        // The link gives this board's device a second path. With numbers 5 and 6 mapped to the
        // device and 7 to the link, it can be reached under five names.
        QVERIFY2(startBoard(board, {"--link", link}), qPrintable(board.errorString()));
        BoardProcess other;
        QVERIFY2(startBoard(other), qPrintable(other.errorString()));
        m_fixture->mapPort(5, board.devicePath());
        m_fixture->mapPort(6, board.devicePath());
        m_fixture->mapPort(7, link);
        // The text is taken by value, so the row's own strings stay as they are. Arguments and
        // expected reason pass through the same replacement and so name the same paths.
        const auto named = [&](QString text) {
            return text.replace("BOARD", board.devicePath()).replace("OTHER", other.devicePath()).replace("LINK", link);
        };
        QStringList arguments{writeHex(hexOfWords({{0, 0xC012}}))};
        for (const QString &port : ports)
            arguments << named(port);

        const auto run = upload(arguments);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.errorLines.value(0), "brennwerk-upload: " + named(reason));
        // The refusal concerns the whole run: the other board, whose port is no duplicate in any
        // row, must not receive a byte either.
        QVERIFY(run.output.isEmpty());
        QVERIFY(board.received().isEmpty());
        QVERIFY(other.received().isEmpty());
    }

    // --alle takes the numbered ports that reach a device present, and no other.
    void uploadToEveryAdapter()
    {
        BoardProcess first;
        QVERIFY2(startBoard(first), qPrintable(first.errorString()));
        BoardProcess second;
        QVERIFY2(startBoard(second, {"--fault=greeting-wrong"}), qPrintable(second.errorString()));
        // Numbers 5 and 9 reach boards. Number 6 names a path that does not exist; it has to be
        // passed over and must not count as a port error.
        m_fixture->mapPort(5, first.devicePath());
        m_fixture->mapPort(6, m_fixture->filePath("unplugged"));
        m_fixture->mapPort(9, second.devicePath());

        const auto run = upload({"--alle", writeHex(hexOfWords({{0, 0xC012}}))});
        QCOMPARE(run.exitCode, 1);
        QStringList lines = run.output.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        // The summary is taken off first, since it has to be last. The other lines come in the
        // order the boards end, which is not fixed, so they are sorted before the comparison.
        QCOMPARE(lines.takeLast(), QString("Platinen: 2, bestätigt: 1, nicht bestätigt: 1, Schnittstellenfehler: 0"));
        lines.sort();
        QCOMPARE(lines,
                 (QStringList{"5\t" + first.devicePath() + "\tbestätigt\t2 Seiten",
                              "9\t" + second.devicePath()
                                  + "\tnicht bestätigt\tFalsche Antwort des Bootloaders auf die Begrüßung"}));
        QCOMPARE(first.pageLines(), pageLinesFor({0, 58}));

        // With both boards stopped no numbered port reaches a device. --alle must then exit with 4
        // instead of reporting success for no boards at all.
        second.stop();
        first.stop();
        const auto none = upload({"--alle", writeHex(hexOfWords({{0, 0xC012}}))});
        QCOMPARE(none.exitCode, 4);
        QCOMPARE(none.errorLines.value(0),
                 QString("brennwerk-upload: kein Adapter vorhanden (--list zeigt die Nummern und ihre Geräte)"));
    }

    void uploadHelp()
    {
        const auto run = upload({"--help"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.output.startsWith("Aufruf: brennwerk-upload [--schnell] [--] HEXDATEI PORT [PORT ...]"));
        QVERIFY(run.output.contains("\n  --alle     "));
        QVERIFY(run.output.contains("\n  --schnell  "));
        // The blanks around each digit tie the match to the table of exit codes, so a digit
        // elsewhere in the help does not count.
        for (const char *exitLine : {"  0  ", "  1  ", "  2  ", "  3  ", "  4  "})
            QVERIFY(run.output.contains(exitLine));
    }

private:
    // What one run of the tool left behind. The exit code starts at -1, which is none of the
    // tool's own codes 0 to 4, so a run without a proper end fails the comparison with any of
    // them.
    struct UploadRun {
        int exitCode = -1;
        QString output;
        QStringList errorLines;
        QString lastLine;
    };

    UploadRun upload(const QStringList &arguments)
    {
        QProcess process;
        process.start(uploadExecutable(), arguments);
        UploadRun run;
        // A whole upload takes about 7 s; anything near the limit hangs.
        if (!process.waitForFinished(60000)) {
            // The second wait lets the killed process end before the QProcess object is destroyed.
            // The result goes back with its exit code still at -1.
            process.kill();
            process.waitForFinished();
            return run;
        }
        // After a crash exitCode() has no meaning, so a crash is turned into -1 as well.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.output = QString::fromUtf8(process.readAllStandardOutput());
        run.errorLines = QString::fromUtf8(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        // Without error lines the index is -1, for which value() gives an empty string.
        run.lastLine = run.errorLines.value(run.errorLines.size() - 1);
        return run;
    }

    bool startBoard(BoardProcess &board, const QStringList &extra = {})
    {
        // Each call writes the same image again, so several boards started one after another begin
        // with equal flash. On false the caller finds the cause in the board's errorString().
        const QString flashFile = m_fixture->filePath("initial.hex");
        brennwerk::writeHexImage(flashFile.toStdString(), initialFlash(), true);
        return board.start(QStringList{"--role=bootloader", "--flash", flashFile} + extra);
    }

    Flash dumpedFlash(BoardProcess &board)
    {
        const QString dump = m_fixture->filePath("dump.hex");
        // The dump is read only after the board has confirmed the command. A failed command gives
        // an empty flash, which equals no expected one, so the caller's comparison fails.
        if (!board.command("dump-flash " + dump))
            return {};
        return brennwerk::readHexImage(dump.toStdString(), flashBytes);
    }

    QString writeHex(const QByteArray &content)
    {
        // The counter gives each file its own name, program1.hex, program2.hex and so on. Tests
        // that load two files rely on this, as the boxes and the window's title tell them apart by
        // name.
        QString path = m_fixture->filePath(QStringLiteral("program%1.hex").arg(++m_files));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return path;
    }

    // The window on port 3, the board's line, with the file loaded and converted.
    void startWindow(const BoardProcess &board, const QString &hexFile)
    {
        // The port and its device have to be in the settings before the window starts, because it
        // takes them from there.
        m_fixture->rememberPort(3);
        m_fixture->mapPort(3, board.devicePath());
        m_fixture->start({hexFile});
        QVERIFY(window().windowTitle().contains(".hex"));
        // The click converts the loaded file into the flash table, which is what enables the
        // upload button checked next.
        click("UebernehmenBtn");
        QVERIFY(window().findChild<QPushButton *>("UebertragenBtn")->isEnabled());
    }

    // Clicks "Alles übertragen -> " and returns when the transfer has ended.
    QList<ShownBox> transferInWindow()
    {
        return closingMessageBoxes([this] {
            // The QVERIFY below leaves only the lambda when it fails. The failure is still
            // recorded, and the boxes collected so far go back to the caller.
            QTest::mouseClick(window().findChild<QPushButton *>("UebertragenBtn"), Qt::LeftButton);
            QVERIFY(m_fixture->waitForLine());
        });
    }

    // Image1 is the tick after a confirmed upload, Image2 the mark after a failed one, with the
    // reason in its tool tip. Both are hidden while there is no result for the file shown.
    QLabel *image1() const { return window().findChild<QLabel *>("Image1"); }
    QLabel *image2() const { return window().findChild<QLabel *>("Image2"); }
    const brennwerk::FlashTable &flashTable() const { return window().uploadPage().flashTable(); }

    int m_files = 0;
};

QTEST_MAIN(TestTransfer)
#include "test_transfer.moc"
