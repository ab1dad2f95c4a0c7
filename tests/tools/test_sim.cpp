// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The firmware on the simulated ATtiny2313, driven over its pseudo-terminal.

#include "core/bootloader/bootloaderprotocol.h"
#include "support/filebytes.h"
#include "support/rawline.h"
#include "support/simprocess.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// Drives the ATtiny2313 firmware in the simulator from two sides: bytes sent and read over the
// pseudo-terminal, and text commands that ask the simulator for its state. Tests that load a
// program first have srec_cat turn its HEX file into a flash image, patch the reset vector as an
// upload would, and write it back as HEX for the simulator to start with. A test then speaks the
// serial protocol, where most steps wait for an answer before the next byte goes out, and compares
// flash, port, EEPROM or clock with what that exchange should have left.
constexpr int flashBytes = brennwerk::bootloader::flashBytes;
// Flash is addressed here in bytes, but the protocol constants count 16-bit words, hence the
// factor 2.
constexpr int bootloaderByte = 2 * brennwerk::bootloader::firstBootloaderWord;
constexpr int relocatedStartWord = brennwerk::bootloader::relocatedWord;
const QByteArray echoGreeting = "Brennwerk echo, 9600 Bd\r\n";

// Gives an empty array on a timeout or a non-zero exit code, but also on success when the
// arguments write to a file with -o. Callers that use -o must judge by the file instead.
QByteArray runSrecCat(const QStringList &arguments)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable("srec_cat"), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

// The flash image of an Intel HEX file, 0xFF where nothing is stored.
QByteArray hexImage(const QString &hexPath, const QString &workDir)
{
    // Each call overwrites image.bin in the same folder. The result is a copy in memory, so an
    // earlier image stays usable after the next call.
    const QString binary = workDir + "/image.bin";
    runSrecCat({hexPath, "-intel", "-fill", "0xFF", "0", QString::number(flashBytes), "-o", binary, "-binary"});
    return fileBytes(binary);
}

// Stores only the bytes below the bootloader, so the HEX file has no records for the bootloader's
// own area, not even fill bytes. It returns void because QVERIFY leaves the function with a plain
// return.
void writeHexImage(const QByteArray &image, const QString &hexPath, const QString &workDir)
{
    const QString binary = workDir + "/relocated.bin";
    QFile file(binary);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(image.left(bootloaderByte));
    file.close();
    runSrecCat({binary, "-binary", "-o", hexPath, "-intel"});
}

// What the upload does to a program's reset vector: word 0 jumps to the
// bootloader, word 943 to where word 0 used to jump.
QString relocatedProgram(const QString &hexPath, const QTemporaryDir &workDir)
{
    QByteArray image = hexImage(hexPath, workDir.path());
    // A short image means the conversion failed; stopping here also keeps the indexed accesses
    // below inside the array.
    if (image.size() != flashBytes)
        return QString();
    const int word0 = (image[0] & 0xFF) | (image[1] & 0xFF) << 8;
    // An rjmp holds its target relative to the following word, so moving it from word 0 to word
    // 943 must lower the offset by 943 = 0x3AF. Modulo the 12-bit offset that is adding 0x1000 -
    // 0x3AF = 0xC51. Example: 0xC012 at word 0 jumps to 1 + 0x12 = 19; moved, it becomes 0xCC63,
    // whose offset 0xC63 is -925, and 944 - 925 = 19 again.
    const int word943 = (word0 + 0x0C51) & 0xFFFF;
    // Flash words are stored low byte first: AF C3 is 0xC3AF, an rjmp by 0x3AF from word 1, which
    // lands on word 944, right behind the relocated jump.
    image[0] = static_cast<char>(0xAF);
    image[1] = static_cast<char>(0xC3);
    image[2 * relocatedStartWord] = static_cast<char>(word943 & 0xFF);
    image[2 * relocatedStartWord + 1] = static_cast<char>(word943 >> 8);
    QString out = workDir.path() + "/relocated.hex";
    writeHexImage(image, out, workDir.path());
    return out;
}

} // namespace

class TestSim : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and every data row; a skip here skips just
    // that one.
    void init()
    {
        if (!SimProcess::built())
            QSKIP("brennwerk-sim and the AVR firmware were not built");
        if (QStandardPaths::findExecutable("srec_cat").isEmpty())
            QSKIP("srec_cat is not installed");
        QVERIFY(m_workDir.isValid());
    }

    void bootloaderFitsItsPages()
    {
        QFile binary(SimProcess::firmware("bootloader.bin"));
        QVERIFY(binary.exists());
        // Five pages of 32 bytes, 59 to 63: 0x0760 + 160 = 2048, the end of the chip's flash.
        QVERIFY2(binary.size() <= 160, qPrintable(QString::number(binary.size())));
    }

    void bootloaderTakesAPage_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("extraByte");
        // The address is in bytes, 32 to a page: 0x0060 / 32 = 3. A page the bootloader writes is
        // closed with 0, one of its own pages is refused with 255.
        QTest::newRow("program page 3") << 0x0060 << true << 0;
        QTest::newRow("last program page 58") << 0x0740 << true << 0;
        QTest::newRow("own page 59") << 0x0760 << false << 255;
        QTest::newRow("own last page 63") << 0x07E0 << false << 255;
    }
    void bootloaderTakesAPage()
    {
        QFETCH(int, address);
        QFETCH(bool, written);
        QFETCH(int, extraByte);
        SimProcess sim;
        QVERIFY2(sim.start({"--t1", "held"}), qPrintable(sim.errorString()));
        RawLine line;
        QVERIFY(line.open(sim.devicePath()));
        // The bootloader's bytes as built, to show later that neither an accepted nor a refused
        // page changed them.
        const QByteArray before = hexImage(SimProcess::firmware("bootloader.hex"), m_workDir.path());

        QVERIFY(line.write(QByteArray(1, char(0))));
        QCOMPARE(line.read(1, 2000), QByteArray(1, 105));

        QVERIFY(line.write(QByteArray{"\xC9"} + char(address >> 8) + char(address & 0xFF)));
        QByteArray page;
        for (int word = 0; word < 16; ++word) {
            // The pattern differs from word to word, so swapped or shifted words show up: 01 A0,
            // 12 A1, up to 00 AF, where 0x100 is cut to 0x00. None of the bytes is 0xFF, which the
            // count of erased bytes below relies on.
            const char low = static_cast<char>(0x11 * word + 1);
            const char high = static_cast<char>(0xA0 + word);
            QVERIFY(line.write(QByteArray(1, low)));
            QThread::msleep(2);
            QVERIFY(line.write(QByteArray(1, high)));
            QCOMPARE(line.read(2, 5000), (QByteArray{} + low + high));
            page += low;
            page += high;
        }
        // One more byte once the page is erased and written (2 x 4.5 ms).
        QCOMPARE(line.read(1, 5000), QByteArray(1, static_cast<char>(extraByte)));

        QVERIFY(line.write(QByteArray(1, char(203))));
        QCOMPARE(line.read(1, 2000), QByteArray(1, 11));

        const QString dump = m_workDir.path() + "/dump.hex";
        QCOMPARE(sim.command("dump " + dump), "dumped " + dump);
        const QByteArray flash = hexImage(dump, m_workDir.path());
        QCOMPARE(flash.size(), flashBytes);
        QCOMPARE(flash.mid(bootloaderByte), before.mid(bootloaderByte));
        if (written)
            QCOMPARE(flash.mid(address, 32), page);
        // The program area was blank at the start. An accepted page takes exactly 32 bytes of 0xFF
        // away, so a write that strayed to another program page would lower the count further.
        QCOMPARE(flash.left(bootloaderByte).count(char(0xFF)), written ? bootloaderByte - 32 : bootloaderByte);
        QCOMPARE(sim.command("pages"), written ? QString("pages %1:1").arg(address / 32) : QString("pages"));
    }

    void releasedButtonStartsTheProgram()
    {
        const QString blink = relocatedProgram(SimProcess::firmware("blink.hex"), m_workDir);
        QVERIFY(!blink.isEmpty());
        SimProcess sim;
        QVERIFY2(sim.start({"--program", blink, "--t1", "released"}), qPrintable(sim.errorString()));
        // Waiting for several changes first gives the simulator an interval to report.
        QTRY_VERIFY_WITH_TIMEOUT(sim.value("portb", "changes") >= 5, 10000);
        QCOMPARE(sim.value("portb", "ddr"), 1);
        // PB0 changes every 250 ms; the chip's uncalibrated clock is a few per cent off.
        const double interval = sim.value("portb", "interval-ms");
        QVERIFY2(interval > 200 && interval < 300, qPrintable(QString::number(interval)));
    }

    void endCommandStartsTheProgram()
    {
        const QString blink = relocatedProgram(SimProcess::firmware("blink.hex"), m_workDir);
        SimProcess sim;
        QVERIFY2(sim.start({"--program", blink, "--t1", "held"}), qPrintable(sim.errorString()));
        RawLine line;
        QVERIFY(line.open(sim.devicePath()));
        // Longer than two of the blink program's 250 ms intervals, so a program that had started
        // would have changed the port by now. Zero changes show that the held button keeps the
        // bootloader in charge.
        QThread::msleep(600);
        QCOMPARE(sim.value("portb", "changes"), 0);
        QVERIFY(line.write(QByteArray(1, char(203))));
        QCOMPARE(line.read(1, 2000), QByteArray(1, 11));
        QTRY_VERIFY_WITH_TIMEOUT(sim.value("portb", "changes") >= 2, 10000);
    }

    // The bootloader hands over with the UART switched off, as after a reset;
    // a program that switches it on and polls UDRE can send at once.
    void endCommandStartsASendingProgram()
    {
        const QString echo = relocatedProgram(SimProcess::firmware("echo.hex"), m_workDir);
        SimProcess sim;
        QVERIFY2(sim.start({"--program", echo, "--t1", "held"}), qPrintable(sim.errorString()));
        RawLine line;
        QVERIFY(line.open(sim.devicePath()));
        QVERIFY(line.write(QByteArray(1, char(203))));
        // Answer and greeting are read as one block, so a stray or lost byte between the two fails
        // the comparison as well.
        QCOMPARE(line.read(1 + echoGreeting.size(), 5000), char(11) + echoGreeting);
    }

    void echoProgramGreetsAndEchoes()
    {
        const QString echo = relocatedProgram(SimProcess::firmware("echo.hex"), m_workDir);
        SimProcess sim;
        QVERIFY2(sim.start({"--program", echo}), qPrintable(sim.errorString()));
        RawLine line;
        QVERIFY(line.open(sim.devicePath()));
        QCOMPARE(line.read(echoGreeting.size(), 5000), echoGreeting);

        // A continuous stream at full line speed comes back whole.
        QByteArray block;
        // As 7 is odd, the sequence runs through all 256 byte values before it repeats; 600 bytes
        // contain each value at least twice.
        for (int index = 0; index < 600; ++index)
            block += static_cast<char>(index * 7);
        QVERIFY(line.write(block));
        QCOMPARE(line.read(block.size(), 10000), block);
        QCOMPARE(sim.value("stats", "overruns"), 0);
    }

    void calibrationFindsTheClock_data()
    {
        QTest::addColumn<int>("factory");
        QTest::newRow("slow chip") << 54;
        QTest::newRow("fast chip") << 76;
    }
    void calibrationFindsTheClock()
    {
        QFETCH(int, factory);
        const QString taktfinder = relocatedProgram(SimProcess::firmware("Taktfinder.hex"), m_workDir);
        SimProcess sim;
        QVERIFY2(sim.start({"--program", taktfinder, "--osccal", QString::number(factory)}),
                 qPrintable(sim.errorString()));
        RawLine line;
        QVERIFY(line.open(sim.devicePath()));
        // At the factory value the chip's clock is too far off for 9600 Bd.
        const double factoryHz = sim.value("stats", "clock-hz");
        // More than 5 % away from 1 MHz. Without this check the test could pass on a chip that
        // needed no calibration.
        QVERIFY2(std::abs(factoryHz - 1e6) > 50e3, qPrintable(QString::number(factoryHz)));

        QByteArray answer;
        int probes = 0;
        // The same byte is sent again until something comes back; 150 probes of 25 ms bound the
        // wait at about 3.75 s.
        while (answer.isEmpty() && probes < 150) {
            QVERIFY(line.write(QByteArray(1, char(85))));
            ++probes;
            // The PC's 25 ms between probes; a late answer still ends the run.
            answer = line.read(1, 25);
        }
        QVERIFY2(!answer.isEmpty(), "no answer to 150 probes");
        // An answer within the first three probes would mean the program had not searched for the
        // clock.
        QVERIFY2(probes > 3, qPrintable(QString::number(probes)));

        const int calibration = answer[0] & 0xFF;
        // Only this comparison waits. The EEPROM and OSCCAL are compared at once, so both must
        // already hold the value when it appears on port B.
        QTRY_COMPARE_WITH_TIMEOUT(sim.value("portb", "portb"), calibration, 5000);
        QCOMPARE(sim.value("eeprom 127", "127"), calibration);
        QCOMPARE(sim.value("stats", "osccal"), calibration);
        const double calibratedHz = sim.value("stats", "clock-hz");
        // Within 2 % of 1 MHz, from more than 5 % before.
        QVERIFY2(std::abs(calibratedHz - 1e6) < 20e3, qPrintable(QString::number(calibratedHz)));
    }

private:
    // Shared by all tests and rows of this run. relocated.hex is overwritten by every
    // relocatedProgram call, so a returned path stands for that program only until the next call.
    QTemporaryDir m_workDir;
};

QTEST_GUILESS_MAIN(TestSim)
#include "test_sim.moc"
