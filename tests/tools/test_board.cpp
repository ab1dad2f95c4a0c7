// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/bootloader/bootloaderprotocol.h"
#include "core/hex/heximage.h"
#include "support/boardprocess.h"
#include "support/rawline.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

using namespace brennwerk;

constexpr int pageBytes = bootloader::bytesPerPage;
constexpr int flashBytes = bootloader::flashBytes;
// The protocol counts flash in words of two bytes, the images in this test in bytes.
constexpr int firstBootloaderByte = bootloader::firstBootloaderWord * 2;

// Page data the way the upload sends it: 16 words, low byte first.
QByteArray pageData(int seed)
{
    // Page 3 starts with 111, 122, 133. The 32 bytes of a page all differ, since 11 * i does not
    // repeat modulo 256 that soon, and the seed shifts the row from page to page. A lost or
    // swapped byte therefore shows in a comparison.
    QByteArray data;
    for (int i = 0; i < pageBytes; ++i)
        data.append(char((seed * 37 + i * 11) & 0xFF));
    return data;
}

// Lets a test write protocol bytes as numbers, including 0, at which a plain C string would end.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (const int value : values)
        result.append(char(value));
    return result;
}

QByteArray pageCommand(int page)
{
    // The address counts bytes and goes out high half first: page 59 is 59 * 32 = 1888, sent as 7
    // and 96.
    const int address = page * pageBytes;
    return bytes({bootloader::pageCommand, address / 256, address % 256});
}

} // namespace

// Tests brennwerk-board, the program that plays a board on a pseudo-terminal. A test has start()
// launch the board and open its line, talks over the line as the PC does, steers the board through
// command() and ends it. The files handed to the board or written by it lie in m_dir.
class TestBoard : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Starts the board and opens its line like the program would.
    bool start(BoardProcess &board, RawLine &line, const QStringList &arguments, int baud = 9600)
    {
        if (!board.start(arguments)) {
            qWarning() << board.errorString();
            return false;
        }
        // This sets the speed of the PC's end alone; the board takes its own from `arguments`, so
        // a test can make the two differ.
        return line.open(board.devicePath(), baud);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void echoRoleEchoes()
    {
        BoardProcess board;
        RawLine line;
        QVERIFY(start(board, line, {QStringLiteral("--role"), QStringLiteral("echo")}));
        // A lone CR, 0 and 255 are bytes that a line not set to raw mode, or code working with C
        // strings, would spoil.
        const QByteArray text = "Hallo\r" + bytes({0, 255});
        QVERIFY(line.write(text));
        QCOMPARE(line.read(int(text.size()), 5000), text);
        QVERIFY(board.stop());
        // Checked besides the echo, so that a loss on the way to the board can be told from one on
        // the way back.
        QCOMPARE(board.received(), text);
    }

    void sendRoleIsPaced_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("lineBaud");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<double>("minimumSeconds");
        const QStringList sequence{QStringLiteral("--send-bytes"), QStringLiteral("65,66,13,10")};
        // A byte takes ten bits on the line: 192 bytes at 9600 Bd need 0.2 s, and so do the 48
        // bytes at 2400 Bd in the next row.
        QTest::newRow("9600 Bd") << sequence + QStringList{QStringLiteral("--repeat"), QStringLiteral("48")} << 9600
                                 << QByteArray("AB\r\n").repeated(48) << 192 * 10 / 9600.0;
        QTest::newRow("auto follows 2400 Bd") << sequence
                + QStringList{QStringLiteral("--repeat"), QStringLiteral("12"), QStringLiteral("--baud"),
                              QStringLiteral("auto")}
                                              << 2400 << QByteArray("AB\r\n").repeated(12) << 48 * 10 / 2400.0;
        QByteArray counting;
        for (int i = 0; i < 30; ++i)
            counting.append(char(i));
        // The first byte needs no wait, so 30 bytes have 29 gaps of 10 ms, 0.29 s in all.
        QTest::newRow("stream at 100 bytes per second") << QStringList{QStringLiteral("--stream"), QStringLiteral("30"),
                                                                       QStringLiteral("--rate"), QStringLiteral("100")}
                                                        << 9600 << counting << 29 / 100.0;
        // A pause of 200 ms follows every 10 bytes. Only the two after bytes 10 and 20 hold
        // anything up, as nothing comes after byte 30.
        QTest::newRow("stream with pauses") << QStringList{QStringLiteral("--stream"), QStringLiteral("30"),
                                                           QStringLiteral("--pause"), QStringLiteral("10:200")}
                                            << 9600 << counting << 2 * 0.2;
    }
    void sendRoleIsPaced()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, lineBaud);
        QFETCH(QByteArray, expected);
        QFETCH(double, minimumSeconds);
        BoardProcess board;
        RawLine line;
        QVERIFY(start(board, line,
                      QStringList{QStringLiteral("--role"), QStringLiteral("send"), QStringLiteral("--wait-trigger")}
                          + arguments,
                      lineBaud));
        // The board holds its bytes back until the trigger, so the time to start the process is
        // not measured. Starting the timer before the command can only make the result too long,
        // never too short.
        QElapsedTimer timer;
        timer.start();
        QVERIFY(board.command(QStringLiteral("trigger")));
        const auto received = line.read(int(expected.size()), 30000);
        const double seconds = timer.nsecsElapsed() / 1e9;
        QCOMPARE(received, expected);
        qInfo("%lld bytes took %.3f s; the line needs at least %.3f s", qlonglong(expected.size()), seconds,
              minimumSeconds);
        // There is no upper limit, since a busy machine may slow the transfer down. A fifth is let
        // off below, so 0.16 s will do where the line needs 0.2 s.
        QVERIFY(seconds >= 0.8 * minimumSeconds);
        QVERIFY(board.stop());
    }

    // At 1200 Bd a block of 64 is 533 ms of line time, a byte 8 ms: once
    // the first byte is in, the rest of its block is there too, no more.
    void sendRoleHandsOverBlocks()
    {
        BoardProcess board;
        RawLine line;
        QVERIFY(start(board, line,
                      {QStringLiteral("--role=send"), QStringLiteral("--stream=128"), QStringLiteral("--block=64"),
                       QStringLiteral("--baud=1200"), QStringLiteral("--wait-trigger")},
                      1200));
        QVERIFY(board.command(QStringLiteral("trigger")));
        // The first read waits for the block to arrive. The second is over long before the 533 ms
        // to the next block have passed, so it finds the other 63 bytes and nothing of the second
        // block.
        QByteArray received = line.read(1, 5000);
        received += line.readUntilQuiet(1, 100);
        QCOMPARE(received.size(), 64);
        received += line.read(64, 5000);
        QByteArray counting;
        for (int i = 0; i < 128; ++i)
            counting.append(char(i));
        QCOMPARE(received, counting);
        QVERIFY(board.stop());
    }

    // With --strict-baud the line's speed matters as on a real cable: both
    // ways the bytes arrive whole only at the board's speed.
    void strictSpeedGarblesAnotherSpeed_data()
    {
        QTest::addColumn<int>("lineBaud");
        QTest::addColumn<bool>("whole");
        QTest::newRow("38400 Bd as the board") << 38400 << true;
        QTest::newRow("9600 Bd, slower") << 9600 << false;
        QTest::newRow("115200 Bd, faster") << 115200 << false;
    }
    void strictSpeedGarblesAnotherSpeed()
    {
        QFETCH(int, lineBaud);
        QFETCH(bool, whole);
        BoardProcess board;
        RawLine line;
        QVERIFY(start(board, line,
                      {QStringLiteral("--role=echo"), QStringLiteral("--baud=38400"), QStringLiteral("--strict-baud")},
                      lineBaud));
        const QByteArray text = "Hallo, Platine\r\n";
        QVERIFY(line.write(text));
        // With differing speeds the number of bytes that come back is not known, so reading ends
        // on silence and not on a count.
        const QByteArray echoed = line.readUntilQuiet(300, 5000);
        QVERIFY(board.stop());
        // Comparing the two results with `whole` makes the row decide: equal at the same speed,
        // different at another. The board's record covers the way in, the echo the whole round
        // trip.
        QCOMPARE(board.received() == text, whole);
        QCOMPARE(echoed == text, whole);
        // One lost byte would be enough for the comparisons above to differ; this asks for more,
        // that the word itself does not come through.
        if (!whole)
            QVERIFY(!echoed.contains("Hallo"));
    }

    void sendRoleTriggers()
    {
        BoardProcess board;
        RawLine line;
        QVERIFY(start(board, line,
                      {QStringLiteral("--role=send"), QStringLiteral("--send-bytes=7,8"),
                       QStringLiteral("--wait-trigger"), QStringLiteral("--trigger-on-byte")}));
        // Nothing may be sent before the first trigger. After it the same two bytes are set off
        // once by the signal and once by a byte on the line, which shows that a trigger works more
        // than once.
        QCOMPARE(line.readUntilQuiet(200, 2000), QByteArray());
        ::kill(pid_t(board.processId()), SIGUSR1);
        QCOMPARE(line.read(2, 5000), bytes({7, 8}));
        QVERIFY(line.write(bytes({1})));
        QCOMPARE(line.read(2, 5000), bytes({7, 8}));
        // The command brings its own bytes, in hexadecimal or decimal and with blanks between
        // them: 0x41 and 66 are `AB`.
        QVERIFY(board.command(QStringLiteral("send 0x41, 66")));
        QCOMPARE(line.read(2, 5000), QByteArray("AB"));
        QVERIFY(board.stop());
    }

    void bootloaderWritesPagesAndKeepsItself()
    {
        std::vector<std::uint8_t> initial(flashBytes, 0xFF);
        // The bootloader's area gets a pattern in place of 0xFF, so that erasing it would show as
        // well as overwriting it. The program area stays erased.
        for (int i = firstBootloaderByte; i < flashBytes; ++i)
            initial[std::size_t(i)] = std::uint8_t(i * 7);
        const auto flashFile = path(QStringLiteral("initial.hex"));
        writeHexImage(flashFile.toStdString(), initial);

        BoardProcess board;
        RawLine line;
        QVERIFY(start(board, line,
                      {QStringLiteral("--role"), QStringLiteral("bootloader"), QStringLiteral("--flash"), flashFile}));
        QVERIFY(line.write(bytes({bootloader::greeting})));
        QCOMPARE(line.read(1, 5000), bytes({bootloader::greetingReady}));

        // Page 3 belongs to the program, page 59 to the bootloader. Over the line both look alike,
        // with echo and page number, and only the flash and the board's page lines show that 59
        // was refused.
        for (const int page : {3, 59}) {
            const auto data = pageData(page);
            QVERIFY(line.write(pageCommand(page)));
            QElapsedTimer sinceLastByte;
            for (int i = 0; i < pageBytes; i += 2) {
                // Restarted before each word, so after the loop it counts from just before the
                // last word was sent.
                sinceLastByte.start();
                QVERIFY(line.write(data.mid(i, 2)));
                QCOMPARE(line.read(2, 5000), data.mid(i, 2));
            }
            QCOMPARE(line.read(1, 5000), bytes({page}));
            const double milliseconds = sinceLastByte.nsecsElapsed() / 1e6;
            qInfo("page %d: the byte after the page came %.1f ms after its last byte", page, milliseconds);
            // Erasing and writing a page take 4.5 ms each, and the byte after the page must not
            // come before both are over.
            QVERIFY(milliseconds >= 9.0);
        }
        QVERIFY(line.write(bytes({bootloader::endCommand})));
        QCOMPARE(line.read(1, 5000), bytes({bootloader::endConfirmed}));

        const auto dump = path(QStringLiteral("dump.hex"));
        QVERIFY(board.command(QStringLiteral("dump-flash ") + dump));
        auto expected = initial;
        const auto page3 = pageData(3);
        // Page 3 is bytes 96 to 127, the only ones that may differ from the initial image. The
        // comparison thus covers page 59 and the rest of the bootloader too.
        std::copy(page3.begin(), page3.end(), expected.begin() + 3 * pageBytes);
        QVERIFY(readHexImage(dump.toStdString(), flashBytes) == expected);

        const QStringList pages{QStringLiteral("page 3 written 1"), QStringLiteral("page 59 refused 1")};
        QCOMPARE(board.pageLines(), pages);
        QVERIFY(board.stop());
        // The same list before and after the end: the lines appear while the board runs, and
        // stopping it adds none.
        QCOMPARE(board.pageLines(), pages);
    }

    void bootloaderFaults_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("pageWritten");
        const auto data = pageData(3);
        // The full answer has 35 bytes: the greeting's at index 0, the 32 echoes at 1 to 32, the
        // page number at 33 and the confirmation of the end at 34. The rows below are derived from
        // it by index.
        const QByteArray normal = bytes({bootloader::greetingReady}) + data + bytes({3, bootloader::endConfirmed});
        const auto fault = [](const char *text) { return QStringList{QStringLiteral("--fault"), QLatin1String(text)}; };
        // Works on a copy, because remove() changes the array it is called on and the other rows
        // need `normal` whole.
        const auto without = [&normal](int index) { return QByteArray(normal).remove(index, 1); };
        const auto changed = [&normal](int index, int value) {
            QByteArray reply = normal;
            reply[index] = char(value);
            return reply;
        };
        // In `normal`, the echo of byte i of the page sits at index 1 + i.
        QTest::newRow("no fault") << QStringList{} << normal << true;
        QTest::newRow("greeting-silent") << fault("greeting-silent") << without(0) << true;
        QTest::newRow("greeting-wrong") << fault("greeting-wrong") << changed(0, 104) << true;
        // `3:2` means page 3, word 2. Its low byte is byte 4 of the page and its high byte, used
        // in the next row, byte 5.
        QTest::newRow("echo-lost") << fault("echo-lost=3:2") << without(1 + 4) << true;
        QTest::newRow("echo-lost-high") << fault("echo-lost-high=3:2") << without(1 + 5) << true;
        // The test sends only page 3, so a fault set for page 4 must not strike.
        QTest::newRow("echo-lost on another page") << fault("echo-lost=4:2") << normal << true;
        // The wrong echo has all bits inverted: the first byte of the page, 111, comes back as
        // 144.
        QTest::newRow("echo-wrong") << fault("echo-wrong=3:0") << changed(1, ~data[0] & 0xFF) << true;
        // The high byte of word 15 is byte 31, the last of the page, with its echo at index 32.
        QTest::newRow("echo-wrong-high") << fault("echo-wrong-high=3:15") << changed(32, ~data[31] & 0xFF) << true;
        QTest::newRow("no-extra-byte") << fault("no-extra-byte") << without(33) << true;
        QTest::newRow("end-silent") << fault("end-silent") << without(34) << true;
        // Index 0 and index 34 are missing, which leaves the 33 bytes from 1 to 33. The option can
        // be given more than once.
        QTest::newRow("two faults") << fault("greeting-silent") + fault("end-silent") << normal.mid(1, 33) << true;
        QTest::newRow("T1 released") << QStringList{QStringLiteral("--t1"), QStringLiteral("released")} << QByteArray()
                                     << false;
    }
    void bootloaderFaults()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, expected);
        QFETCH(bool, pageWritten);
        BoardProcess board;
        RawLine line;
        QVERIFY(start(board, line, QStringList{QStringLiteral("--role"), QStringLiteral("bootloader")} + arguments));
        const auto data = pageData(3);
        // Everything goes out in one write without waiting for echoes, because an exchange in step
        // would get stuck at the first lost one.
        QVERIFY(line.write(bytes({bootloader::greeting}) + pageCommand(3) + data + bytes({bootloader::endCommand})));
        // The length of the answer depends on the fault, so silence ends the reading.
        QCOMPARE(line.readUntilQuiet(300, 10000), expected);

        const auto dump = path(QStringLiteral("fault.hex"));
        QVERIFY(board.command(QStringLiteral("dump-flash ") + dump));
        const auto flash = readHexImage(dump.toStdString(), flashBytes);
        const QByteArray page3(reinterpret_cast<const char *>(flash.data()) + 3 * pageBytes, pageBytes);
        // The faults change only what the board answers: the page is written even if an echo is
        // lost or wrong. With T1 released it stays erased.
        QCOMPARE(page3, pageWritten ? data : QByteArray(pageBytes, char(0xFF)));
        QVERIFY(board.stop());
    }

    void bootloaderEchoLate()
    {
        BoardProcess board;
        RawLine line;
        QVERIFY(start(board, line, {QStringLiteral("--role=bootloader"), QStringLiteral("--fault=echo-late=25")}));
        // The board takes a page command without a greeting before it. One data byte is then
        // enough for an echo, and the timer starts after the command so that it covers this byte
        // alone.
        QVERIFY(line.write(pageCommand(0)));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(line.write(bytes({42})));
        QCOMPARE(line.read(1, 5000), bytes({42}));
        const double milliseconds = timer.nsecsElapsed() / 1e6;
        qInfo("the late echo came after %.1f ms", milliseconds);
        QVERIFY(milliseconds >= 25.0);
        QVERIFY(board.stop());
    }

    void t1CanBeSwitched()
    {
        BoardProcess board;
        RawLine line;
        QVERIFY(start(board, line, {QStringLiteral("--role=bootloader")}));
        // Switched while the board runs, T1 has the same effect as the option: released, the
        // greeting gets no answer; held again, it does, without a restart.
        QVERIFY(board.command(QStringLiteral("t1 released")));
        QVERIFY(line.write(bytes({bootloader::greeting})));
        QCOMPARE(line.readUntilQuiet(200, 2000), QByteArray());
        QVERIFY(board.command(QStringLiteral("t1 held")));
        QVERIFY(line.write(bytes({bootloader::greeting})));
        QCOMPARE(line.read(1, 5000), bytes({bootloader::greetingReady}));
        // A word that is neither state must be refused, not taken for one of them.
        QVERIFY(!board.command(QStringLiteral("t1 maybe")));
        QVERIFY(board.stop());
    }

    void hangupAfterPullsTheCable()
    {
        BoardProcess board;
        RawLine line;
        QVERIFY(start(board, line, {QStringLiteral("--role=bootloader"), QStringLiteral("--fault=hangup-after=3")}));
        QVERIFY(line.write(bytes({bootloader::greeting})));
        QCOMPARE(line.read(1, 5000), bytes({bootloader::greetingReady}));
        // The greeting was byte 1, the command and the high address byte are 2 and 3. The line
        // therefore goes before the low address byte, and the two data bytes get no echo.
        QVERIFY(line.write(pageCommand(1) + bytes({1, 2})));
        QCOMPARE(line.readUntilQuiet(1000, 5000), QByteArray());
        QVERIFY(line.hungUp());
        QVERIFY(!line.write(bytes({9})));
        QVERIFY(board.stop());
        // The 0 at the end is the high half of address 32. Bytes sent after the hangup must not
        // show up in the record.
        QCOMPARE(board.received(), bytes({bootloader::greeting, bootloader::pageCommand, 0}));
    }

    void calibration_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("probes");
        QTest::addColumn<QList<int>>("answeredProbes");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("minimumDelayMs");
        QTest::newRow("every probe") << QStringList{} << 2 << QList<int>{1, 2} << 91 << 0;
        // Probes are counted from 1. With --answer-after the board answers that one probe and no
        // later one: the third of four here, while the fourth gets silence. Without the option
        // each probe is answered.
        QTest::newRow("after three probes")
            << QStringList{QStringLiteral("--answer-after=3")} << 4 << QList<int>{3} << 91 << 0;
        // The value may be given in hexadecimal; 0x42 is sent as the byte 66.
        QTest::newRow("late answer and value")
            << QStringList{QStringLiteral("--answer-after=2"), QStringLiteral("--answer-delay=30"),
                           QStringLiteral("--answer-value=0x42")}
            << 2 << QList<int>{2} << 0x42 << 30;
        QTest::newRow("never") << QStringList{QStringLiteral("--never")} << 4 << QList<int>{} << 0 << 0;
    }
    void calibration()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, probes);
        QFETCH(QList<int>, answeredProbes);
        QFETCH(int, answer);
        QFETCH(int, minimumDelayMs);
        BoardProcess board;
        RawLine line;
        QVERIFY(start(board, line, QStringList{QStringLiteral("--role=calibration")} + arguments));
        // Bytes other than the probe do not count.
        QVERIFY(line.write(bytes({0, 84})));
        // Had the two bytes before the loop been counted, --answer-after=3 would be met by the
        // first probe already.
        for (int probe = 1; probe <= probes; ++probe) {
            QElapsedTimer timer;
            timer.start();
            QVERIFY(line.write(bytes({85})));
            // The silence waited for is 150 ms longer than the answer's delay, so a late answer is
            // not taken for a missing one.
            const auto reply = line.readUntilQuiet(minimumDelayMs + 150, 5000);
            if (answeredProbes.contains(probe)) {
                QCOMPARE(reply, bytes({answer}));
                QVERIFY(timer.elapsed() >= minimumDelayMs);
            } else {
                QCOMPARE(reply, QByteArray());
            }
        }
        QVERIFY(board.stop());
    }

    void linkPathFileAndEndBySignal()
    {
        const auto link = path(QStringLiteral("board-link"));
        const auto pathFile = path(QStringLiteral("device-path"));
        const auto report = path(QStringLiteral("report.txt"));
        const auto dump = path(QStringLiteral("exit-dump.hex"));
        // A plain file left at the link's place must not stop the board; it is replaced by the
        // symbolic link.
        QFile stale(link);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();

        BoardProcess board;
        RawLine line;
        QVERIFY(
            start(board, line,
                  {QStringLiteral("--role=bootloader"), QStringLiteral("--link"), link, QStringLiteral("--path-file"),
                   pathFile, QStringLiteral("--report"), report, QStringLiteral("--dump"), dump}));
        QCOMPARE(QFileInfo(link).symLinkTarget(), board.devicePath());
        QFile written(pathFile);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLocal8Bit(written.readAll()).trimmed(), board.devicePath());

        QVERIFY(line.write(bytes({bootloader::greeting, bootloader::endCommand})));
        QCOMPARE(line.read(2, 5000), bytes({bootloader::greetingReady, bootloader::endConfirmed}));
        // Ended by a signal and not through stop(), the board must still remove its link and write
        // the report and the dump, which the checks below look at.
        QVERIFY2(board.terminate(), qPrintable(board.standardError()));
        // exists() follows a link and is false for one whose target is gone, so a link left behind
        // is found only by isSymLink().
        QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
        QFile reportFile(report);
        QVERIFY(reportFile.open(QIODevice::ReadOnly));
        // The report lists each received byte in decimal on a line of its own, here the greeting 0
        // and the end command 203.
        QCOMPARE(reportFile.readAll(), QByteArray("0\n203\n"));
        // No page was sent, so the dump must show a wholly erased flash.
        QVERIFY(readHexImage(dump.toStdString(), flashBytes) == std::vector<std::uint8_t>(flashBytes, 0xFF));
    }

    void controlFifoAndErrors()
    {
        const auto fifo = path(QStringLiteral("control"));
        BoardProcess board;
        RawLine line;
        QVERIFY(start(board, line, {QStringLiteral("--control"), fifo}));
        QFile control(fifo);
        // Opening a FIFO for writing waits until the other end has it open for reading.
        // Unbuffered, the command goes out with write() and not only when the file is closed.
        QVERIFY(control.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        control.write("send 65,66\n");
        QCOMPARE(line.read(2, 5000), QByteArray("AB"));

        // An unknown word, a byte above 255, a missing list, and two commands of the bootloader
        // role, which this board was not started in. Each must give a line beginning with `error `
        // and leave the board running for the next.
        for (const char *bad : {"bogus", "send 256", "send", "dump-flash x.hex", "t1 held"}) {
            QVERIFY2(!board.command(QLatin1String(bad)), bad);
            QVERIFY2(board.errorString().startsWith(QLatin1String("error ")), qPrintable(board.errorString()));
        }
        QVERIFY(board.stop());
        // The FIFO was made by the board, which also has to remove it.
        QVERIFY(!QFileInfo::exists(fifo));
    }

    void rejectsBadOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--colour")};
        QTest::newRow("unknown role") << QStringList{QStringLiteral("--role=printer")};
        QTest::newRow("send without bytes") << QStringList{QStringLiteral("--role=send")};
        // No role is given here, and a fault of the bootloader is refused instead of being
        // ignored.
        QTest::newRow("bootloader fault on echo") << QStringList{QStringLiteral("--fault=no-extra-byte")};
        // An echo fault needs page and word, as in `3:2`; the page alone is not enough.
        QTest::newRow("fault without word")
            << QStringList{QStringLiteral("--role=bootloader"), QStringLiteral("--fault=echo-lost=3")};
        QTest::newRow("unknown fault") << QStringList{QStringLiteral("--role=bootloader"),
                                                      QStringLiteral("--fault=smoke")};
        QTest::newRow("missing value") << QStringList{QStringLiteral("--baud")};
        QTest::newRow("empty block") << QStringList{QStringLiteral("--block=0")};
        // A strict speed needs a fixed value to hold the line against, and `auto` has none.
        QTest::newRow("strict speed that follows the line")
            << QStringList{QStringLiteral("--baud=auto"), QStringLiteral("--strict-baud")};
        QTest::newRow("byte too large") << QStringList{QStringLiteral("--role=send"),
                                                       QStringLiteral("--send-bytes=1,300")};
    }
    void rejectsBadOptions()
    {
        QFETCH(QStringList, arguments);
        QProcess process;
        // The program is run directly, as it has to end by itself: exit code 2, nothing on
        // standard output, and the reason on standard error behind the program's name.
        process.start(BoardProcess::executable(), arguments);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardOutput().isEmpty());
        QVERIFY(process.readAllStandardError().startsWith("brennwerk-board: "));
    }
};

QTEST_GUILESS_MAIN(TestBoard)
#include "test_board.moc"
