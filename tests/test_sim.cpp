// The firmware on the simulated ATtiny2313, driven over its pseudo-terminal.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

#ifdef BRENNWERK_SIM
constexpr char simProgram[] = BRENNWERK_SIM;
constexpr char firmwareDir[] = BRENNWERK_FIRMWARE_DIR;
#else
constexpr char simProgram[] = "";
constexpr char firmwareDir[] = "";
#endif

constexpr int flashBytes = 2048;
// A byte address, while the next constant counts words: word 943 is byte 1886 or 0x75E, the last
// word below the bootloader.
constexpr int bootloaderByte = 0x760;
constexpr int relocatedStartWord = 943;

QString firmware(const QString &name)
{
    return QString::fromLatin1(firmwareDir) + '/' + name;
}

// The PC's end of the line: the pseudo-terminal at 9600 Bd, raw.
class Line {
public:
    explicit Line(const QString &path)
    {
        // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test.
        // With O_NONBLOCK a read returns at once, so that all waiting is done by poll() in
        // receive().
        m_fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd < 0)
            return;
        termios settings{};
        tcgetattr(m_fd, &settings);
        // Raw mode turns off echo, line editing and the translation of CR and LF, so every byte
        // value passes unchanged.
        cfmakeraw(&settings);
        cfsetspeed(&settings, B9600);
        tcsetattr(m_fd, TCSANOW, &settings);
    }
    ~Line()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Line(const Line &) = delete;
    Line &operator=(const Line &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // The block has to go out in one write, since no loop sends a remainder; the largest one here
    // is 600 bytes.
    void send(const QByteArray &bytes) const { QCOMPARE_EQ(::write(m_fd, bytes.constData(), bytes.size()), bytes.size()); }
    void sendByte(int value) const { send(QByteArray(1, static_cast<char>(value))); }

    // Up to `count` bytes, waiting at most `milliseconds` for them all.
    QByteArray receive(int count, int milliseconds) const
    {
        QByteArray bytes;
        QDeadlineTimer deadline(milliseconds);
        // Each pass waits only for the time still left, so the limit holds for the whole block and
        // not for each byte. After a timeout the caller gets the shorter array.
        while (bytes.size() < count && !deadline.hasExpired()) {
            pollfd descriptor{m_fd, POLLIN, 0};
            if (::poll(&descriptor, 1, static_cast<int>(deadline.remainingTime())) <= 0)
                continue;
            char buffer[256];
            // Reading stops at `count`; what lies beyond it stays in the line for the next call.
            const ssize_t got = ::read(m_fd, buffer, std::min<qsizetype>(sizeof buffer, count - bytes.size()));
            if (got > 0)
                bytes.append(buffer, got);
        }
        return bytes;
    }

private:
    int m_fd = -1;
};

// brennwerk-sim with its control commands on standard input.
class Simulator {
public:
    explicit Simulator(const QStringList &arguments)
    {
        // The first line of output is the path of the pseudo-terminal. After that each command is
        // answered by one line, and reading exactly one per command keeps the two in step.
        m_process.start(QString::fromLatin1(simProgram), arguments);
        if (m_process.waitForStarted(10000) && waitForLine())
            m_path = QString::fromLocal8Bit(m_process.readLine()).trimmed();
        // An empty program area delays the bootloader by about 1 ms of chip
        // time; a PC talking earlier than that is not heard, as on the board.
        QDeadlineTimer deadline(10000);
        // Without a usable answer value() gives -1, which is below 0.05 too, so the loop goes on
        // until the chip has run for 50 ms or 10 s have passed.
        while (value("stats", "seconds") < 0.05 && !deadline.hasExpired())
            QThread::msleep(10);
    }
    ~Simulator()
    {
        m_process.write("quit\n");
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        // Returns at once if the process has already ended; after kill() it waits for the end
        // before QProcess is destroyed.
        m_process.waitForFinished(5000);
    }
    Simulator(const Simulator &) = delete;
    Simulator &operator=(const Simulator &) = delete;

    const QString &path() const { return m_path; }

    QString command(const QByteArray &line)
    {
        m_process.write(line + '\n');
        // An empty string tells the caller that no answer came within 10 s.
        if (!waitForLine())
            return QString();
        return QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }

    // The number after `key` in the answer to `line`.
    double value(const QByteArray &line, const QString &key)
    {
        // The answer is split into words and the one behind the key is taken: `changes 5` gives 5
        // for the key `changes`. A missing key, or a key at the very end, gives -1.
        const QStringList words = command(line).split(' ');
        const auto at = words.indexOf(key);
        if (at < 0 || at + 1 >= words.size())
            return -1;
        bool ok = false;
        const double number = words[at + 1].toDouble(&ok);
        // A word that is no decimal number is read as hexadecimal, so `1f` gives 31; a word that
        // is neither gives 0.
        return ok ? number : words[at + 1].toInt(&ok, 16);
    }

private:
    bool waitForLine()
    {
        QDeadlineTimer deadline(10000);
        while (!m_process.canReadLine() && !deadline.hasExpired())
            m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        return m_process.canReadLine();
    }

    QProcess m_process;
    QString m_path;
};

// Returns what srec_cat writes to standard output, and an empty array on failure. With -o the
// output goes to the file, so the result is empty on success as well.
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
    const QString binary = workDir + "/image.bin";
    // The end of the fill range is not part of it: gaps from byte 0 to byte 2047 are filled, which
    // makes the image 2048 bytes long. That lets callers compare images by position.
    runSrecCat({hexPath, "-intel", "-fill", "0xFF", "0", QString::number(flashBytes), "-o", binary, "-binary"});
    QFile file(binary);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void writeHexImage(const QByteArray &image, const QString &hexPath, const QString &workDir)
{
    const QString binary = workDir + "/relocated.bin";
    QFile file(binary);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The image has been padded to the whole flash, so it is cut at 0x760; its 0xFF bytes would
    // otherwise lie over the bootloader.
    file.write(image.left(bootloaderByte));
    file.close();
    runSrecCat({binary, "-binary", "-o", hexPath, "-intel"});
}

// What the upload does to a program's reset vector: word 0 jumps to the
// bootloader, word 943 to where word 0 used to jump.
QString relocatedProgram(const QString &hexPath, const QTemporaryDir &workDir)
{
    QByteArray image = hexImage(hexPath, workDir.path());
    // The steps below index the image up to byte 1887, so a failed conversion has to end here,
    // with an empty path for the caller.
    if (image.size() != flashBytes)
        return QString();
    const int word0 = (image[0] & 0xFF) | (image[1] & 0xFF) << 8;
    // A relative jump counts from the word behind it, so moving it up by 943 words lowers its
    // offset by 943, which modulo 4096 is adding 0x0C51. For example 0xC012 jumps from word 0 to
    // word 19. It becomes 0xCC63, and 944 + 0xC63 = 4115 wraps round the 1024 words of flash to 19
    // again.
    const int word943 = (word0 + 0x0C51) & 0xFFFF;
    // Low byte first this is 0xC3AF, a relative jump by 943: from word 0 it lands on word 944,
    // which is byte 0x760.
    image[0] = static_cast<char>(0xAF);
    image[1] = static_cast<char>(0xC3);
    image[2 * relocatedStartWord] = static_cast<char>(word943 & 0xFF);
    image[2 * relocatedStartWord + 1] = static_cast<char>(word943 >> 8);
    const QString out = workDir.path() + "/relocated.hex";
    writeHexImage(image, out, workDir.path());
    return out;
}

} // namespace

// Each test of the running firmware starts a simulator of its own, talks to the chip through a
// Line and looks at pins, flash and counters through the simulator's commands. Programs go through
// relocatedProgram() first, because the chip starts in the bootloader and the program is reached
// from there.
class TestSim : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (QByteArray(simProgram).isEmpty())
            QSKIP("brennwerk-sim and the AVR firmware were not built");
        if (QStandardPaths::findExecutable("srec_cat").isEmpty())
            QSKIP("srec_cat is not installed");
        QVERIFY(m_workDir.isValid());
    }

    void bootloaderFitsItsPages()
    {
        QFile binary(firmware("bootloader.bin"));
        QVERIFY(binary.exists());
        // From 0x760 to the end of the flash there are 2048 - 1888 = 160 bytes, the five pages 59
        // to 63.
        QVERIFY2(binary.size() <= 160, qPrintable(QString::number(binary.size())));
    }

    void bootloaderTakesAPage_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("extraByte");
        // Addresses are in bytes, 32 to a page: 0x0740 / 32 is 58, the last page the bootloader
        // takes, and 0x0760 / 32 is 59, the first it refuses. The byte after the page tells the
        // two cases apart.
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
        Simulator sim({"--t1", "held"});
        Line line(sim.path());
        QVERIFY(line.isOpen());
        const QByteArray before = hexImage(firmware("bootloader.hex"), m_workDir.path());

        line.sendByte(0);
        QCOMPARE(line.receive(1, 2000), QByteArray(1, 105));

        // The command byte is followed by the page's byte address, high byte first: 0x0740 goes
        // out as 0x07 and 0x40.
        line.send(QByteArray{"\xC9"} + char(address >> 8) + char(address & 0xFF));
        QByteArray page;
        for (int word = 0; word < 16; ++word) {
            // No byte of the pattern may be 0xFF, or the count of erased bytes below would be off.
            // The low bytes run from 0x01 in steps of 0x11 to 0xEF and then wrap to 0x00, the high
            // bytes from 0xA0 to 0xAF.
            const char low = static_cast<char>(0x11 * word + 1);
            const char high = static_cast<char>(0xA0 + word);
            line.sendByte(low);
            QThread::msleep(2);
            line.sendByte(high);
            QCOMPARE(line.receive(2, 5000), (QByteArray{} + low + high));
            page += low;
            page += high;
        }
        // One more byte once the page is erased and written (2 x 4.5 ms).
        QCOMPARE(line.receive(1, 5000), QByteArray(1, static_cast<char>(extraByte)));

        line.sendByte(203);
        QCOMPARE(line.receive(1, 2000), QByteArray(1, 11));

        const QString dump = m_workDir.path() + "/dump.hex";
        QCOMPARE(sim.command("dump " + dump.toLocal8Bit()), "dumped " + dump);
        const QByteArray flash = hexImage(dump, m_workDir.path());
        QCOMPARE(flash.size(), flashBytes);
        // Must hold for a refused page and for one written right below the bootloader.
        QCOMPARE(flash.mid(bootloaderByte), before.mid(bootloaderByte));
        if (written)
            QCOMPARE(flash.mid(address, 32), page);
        // Nothing outside the page may have changed: 1888 - 32 = 1856 bytes are still erased after
        // a written page, and all 1888 after a refused one.
        QCOMPARE(flash.left(bootloaderByte).count(char(0xFF)), written ? bootloaderByte - 32 : bootloaderByte);
        QCOMPARE(sim.command("pages"), written ? QString("pages %1:1").arg(address / 32) : QString("pages"));
    }

    void releasedButtonStartsTheProgram()
    {
        const QString blink = relocatedProgram(firmware("blink.hex"), m_workDir);
        QVERIFY(!blink.isEmpty());
        Simulator sim({"--program", blink, "--t1", "released"});
        QTRY_VERIFY_WITH_TIMEOUT(sim.value("portb", "changes") >= 5, 10000);
        QCOMPARE(sim.value("portb", "ddr"), 1);
        // PB0 changes every 250 ms; the chip's uncalibrated clock is a few per cent off.
        const double interval = sim.value("portb", "interval-ms");
        QVERIFY2(interval > 200 && interval < 300, qPrintable(QString::number(interval)));
    }

    void endCommandStartsTheProgram()
    {
        const QString blink = relocatedProgram(firmware("blink.hex"), m_workDir);
        Simulator sim({"--program", blink, "--t1", "held"});
        Line line(sim.path());
        QVERIFY(line.isOpen());
        // A running program would change PB0 twice in 600 ms, so no change at all shows that the
        // bootloader still waits.
        QThread::msleep(600);
        QCOMPARE(sim.value("portb", "changes"), 0);
        line.sendByte(203);
        QCOMPARE(line.receive(1, 2000), QByteArray(1, 11));
        QTRY_VERIFY_WITH_TIMEOUT(sim.value("portb", "changes") >= 2, 10000);
    }

    void echoProgramGreetsAndEchoes()
    {
        const QString echo = relocatedProgram(firmware("echo.hex"), m_workDir);
        Simulator sim({"--program", echo});
        Line line(sim.path());
        QVERIFY(line.isOpen());
        const QByteArray greeting = "Brennwerk echo, 9600 Bd\r\n";
        QCOMPARE(line.receive(greeting.size(), 5000), greeting);

        // A continuous stream at full line speed comes back whole.
        QByteArray block;
        // Since 7 and 256 have no common factor, each byte value occurs within the first 256
        // bytes. At ten bits a byte the block takes 625 ms on the line.
        for (int index = 0; index < 600; ++index)
            block += static_cast<char>(index * 7);
        line.send(block);
        QCOMPARE(line.receive(block.size(), 10000), block);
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
        const QString taktfinder = relocatedProgram(firmware("Taktfinder.hex"), m_workDir);
        Simulator sim({"--program", taktfinder, "--osccal", QString::number(factory)});
        Line line(sim.path());
        QVERIFY(line.isOpen());
        // At the factory value the chip's clock is too far off for 9600 Bd.
        const double factoryHz = sim.value("stats", "clock-hz");
        // 50 kHz is 5 per cent of the nominal 1 MHz; a chip closer to it would leave the
        // calibration little to find.
        QVERIFY2(std::abs(factoryHz - 1e6) > 50e3, qPrintable(QString::number(factoryHz)));

        QByteArray answer;
        int probes = 0;
        while (answer.isEmpty() && probes < 150) {
            // 85 is 0x55, whose bits alternate; with start and stop bit the line changes at every
            // bit.
            line.sendByte(85);
            ++probes;
            // The PC's 25 ms between probes; a late answer still ends the run.
            answer = line.receive(1, 25);
        }
        QVERIFY2(!answer.isEmpty(), "no answer to 150 probes");
        QVERIFY2(probes > 3, qPrintable(QString::number(probes)));

        // The mask keeps values from 128 up positive where char is signed. The answer is the
        // calibration value itself, which must also turn up on port B, in EEPROM cell 127 and in
        // OSCCAL.
        const int calibration = answer[0] & 0xFF;
        // The answer can reach the PC before the chip has set the port, hence the repeated look.
        QTRY_COMPARE_WITH_TIMEOUT(sim.value("portb", "portb"), calibration, 5000);
        QCOMPARE(sim.value("eeprom 127", "127"), calibration);
        QCOMPARE(sim.value("stats", "osccal"), calibration);
        const double calibratedHz = sim.value("stats", "clock-hz");
        // 20 kHz allows 2 per cent, against more than 5 before the calibration.
        QVERIFY2(std::abs(calibratedHz - 1e6) < 20e3, qPrintable(QString::number(calibratedHz)));
    }

private:
    // Shared by the tests of the class. The conversions use fixed file names in it and overwrite
    // one another's files, so a result must be read before the next conversion.
    QTemporaryDir m_workDir;
};

QTEST_GUILESS_MAIN(TestSim)
#include "test_sim.moc"
