// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real program against our firmware on the simulated ATtiny2313: the
// window and brennwerk-upload talk to brennwerk-sim over its pseudo-terminal.

#include "core/bootloader/bootloaderprotocol.h"
#include "core/bootloader/bootloadertransfer.h"
#include "core/hex/hexconversion.h"
#include "core/hex/hexfile.h"
#include "core/hex/heximage.h"
#include "gui/mainform.h"
#include "gui/pages/terminalpage.h"
#include "gui/pages/uploadpage.h"
#include "gui/widgets/com.h"
#include "gui/widgets/intedit.h"
#include "support/simprocess.h"
#include "support/windowtestbase.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int flashBytes = brennwerk::bootloader::flashBytes;
constexpr int bootloaderByte = 2 * brennwerk::bootloader::firstBootloaderWord;
constexpr int pageWords = brennwerk::bootloader::wordsPerPage;
constexpr int lastProgramPage = brennwerk::bootloader::lastProgramPage;
constexpr int relocatedWord = brennwerk::bootloader::relocatedWord;

using Flash = std::vector<std::uint8_t>;

// What an upload leaves on a chip whose program area was erased.
struct Upload {
    Flash flash;
    QList<int> pages;
};

// The HEX file converted by our own code; pages 0 to the last used one and
// page 58 written (their unused words 0x0000), our bootloader on top.
Upload expectedUpload(const QString &hexPath)
{
    auto lines = brennwerk::readHexFile(hexPath.toStdString());
    brennwerk::FlashTable table;
    if (brennwerk::convertHex(lines, table) != brennwerk::FillResult::Complete)
        return {};
    Upload upload;
    upload.flash = brennwerk::readHexImage(SimProcess::firmware("bootloader.hex").toStdString(), flashBytes);
    std::fill(upload.flash.begin(), upload.flash.begin() + bootloaderByte, 0xFF);
    for (int page = 0; page <= brennwerk::letzteSeite(table); ++page)
        upload.pages << page;
    upload.pages << lastProgramPage;
    for (const int page : upload.pages) {
        for (int word = page * pageWords; word < (page + 1) * pageWords; ++word) {
            // The line carries the low 8 bits of what the table holds.
            upload.flash[2 * std::size_t(word)] = std::uint8_t(table.word(word).low);
            upload.flash[2 * std::size_t(word) + 1] = std::uint8_t(table.word(word).high);
        }
    }
    return upload;
}

int wordAt(const Flash &flash, int word)
{
    return flash[2 * std::size_t(word)] | flash[2 * std::size_t(word) + 1] << 8;
}

// The word an RJMP at `word` jumps to; -1 when it is no RJMP.
int rjmpTarget(const Flash &flash, int word)
{
    const int instruction = wordAt(flash, word);
    if ((instruction & 0xF000) != 0xC000)
        return -1;
    const int offset = instruction & 0x0800 ? (instruction & 0x0FFF) - 0x1000 : instruction & 0x0FFF;
    // Relative jumps wrap around the 1024 words of the flash.
    const int words = flashBytes / 2;
    return ((word + 1 + offset) % words + words) % words;
}

QString uploadExecutable()
{
    return QStringLiteral(BRENNWERK_BINARY_DIR "/tools/upload/brennwerk-upload");
}

} // namespace

class TestChip : public WindowTestBase {
    Q_OBJECT
private slots:
    void init() override
    {
        if (!SimProcess::built())
            QSKIP("brennwerk-sim and the AVR firmware were not built");
        WindowTestBase::init();
    }

    // Taktfinder on a chip whose factory calibration is too far off for
    // 9600 Bd; the calibration page probes until the chip has found its clock.
    void calibrationFindsTheClock()
    {
        SimProcess sim;
        QVERIFY2(sim.start({"--program", programFile("Taktfinder.hex"), "--osccal", "54"}),
                 qPrintable(sim.errorString()));
        const double factoryHz = sim.value("stats", "clock-hz");
        QVERIFY2(std::abs(factoryHz - 1e6) > 50e3, qPrintable(QString::number(factoryHz)));
        startWindow(sim.devicePath());

        const auto boxes = closingMessageBoxes([this] {
            click("CalBtn");
            QVERIFY(m_fixture->waitForLine(30000));
        });
        QCOMPARE(boxes.size(), 1);
        // A real search: the first probes do not come through at the factory value.
        const int probes = window().findChild<TIntEdit *>("Osccaledit")->Number();
        QVERIFY2(probes > 3 && probes < 150, qPrintable(QString::number(probes)));

        // The box names the chip's answer: the value it found, not the probes' count.
        const QRegularExpressionMatch answer
            = QRegularExpression(
                  "^Kalibrierung beendet\n\nDie Platine hat mit (\\d+) \\(0x[0-9A-F]{2}\\) geantwortet\\.")
                  .match(boxes[0].text);
        QVERIFY2(answer.hasMatch(), qPrintable(boxes[0].text));
        const int found = answer.captured(1).toInt();
        QVERIFY(found != probes);
        QTRY_COMPARE_WITH_TIMEOUT(sim.value("portb", "portb"), found, 5000);
        QCOMPARE(sim.value("portb", "ddr"), 0xFF);
        QCOMPARE(sim.value("eeprom 127", "127"), found);
        QCOMPARE(sim.value("stats", "osccal"), found);
        const double calibratedHz = sim.value("stats", "clock-hz");
        QVERIFY2(std::abs(calibratedHz - 1e6) < 20e3, qPrintable(QString::number(calibratedHz)));

        // The Taktfinder answers once after switching on: a second run without
        // that finds nothing, and the box says why and what to do.
        const auto again = closingMessageBoxes([this] {
            click("CalBtn");
            QVERIFY(m_fixture->waitForLine(30000));
        });
        QCOMPARE(again.size(), 1);
        QVERIFY2(again[0].text.startsWith("Kein OSCCAL-Wert gefunden\n\n")
                     && again[0].text.contains("Der Taktfinder antwortet nur einmal nach dem Einschalten: die Platine "
                                               "aus- und wieder einschalten"),
                 qPrintable(again[0].text));
    }

    // The blinker converted and uploaded, then the board switched on again
    // without T1: it starts from the relocated reset vector and blinks. At
    // the fast pace one byte is on its way while the chip echoes the one
    // before: its receiver, sampled bit by bit, must never overrun.
    void uploadedBlinkerRuns_data()
    {
        QTest::addColumn<bool>("throughWindow");
        QTest::addColumn<bool>("fast");
        QTest::newRow("brennwerk-upload") << false << false;
        QTest::newRow("window") << true << false;
        QTest::newRow("brennwerk-upload --schnell") << false << true;
        QTest::newRow("window, schnell=1") << true << true;
    }
    void uploadedBlinkerRuns()
    {
        QFETCH(bool, throughWindow);
        QFETCH(bool, fast);
        const QString blink = SimProcess::firmware("blink.hex");
        SimProcess sim;
        QVERIFY2(sim.start({"--t1", "held"}), qPrintable(sim.errorString()));
        if (throughWindow) {
            m_fixture->setSchnell(fast);
            uploadInWindow(sim.devicePath(), blink);
        } else {
            QProcess upload;
            upload.start(uploadExecutable(),
                         (fast ? QStringList{"--schnell"} : QStringList()) + QStringList{blink, sim.devicePath()});
            QVERIFY(upload.waitForFinished(60000));
            QVERIFY2(upload.exitStatus() == QProcess::NormalExit && upload.exitCode() == 0,
                     upload.readAllStandardError().constData());
        }
        if (QTest::currentTestFailed())
            return;

        const QString dump = m_fixture->filePath("dump.hex");
        QCOMPARE(sim.command("dump " + dump), "dumped " + dump);
        const Flash flash = brennwerk::readHexImage(dump.toStdString(), flashBytes);
        const Upload expected = expectedUpload(blink);
        QVERIFY(flash == expected.flash);
        QString pages = "pages";
        for (const int page : expected.pages)
            pages += QStringLiteral(" %1:1").arg(page);
        QCOMPARE(sim.command("pages"), pages);
        QCOMPARE(sim.value("stats", "overruns"), 0);
        QCOMPARE(sim.value("stats", "framing-errors"), 0);
        // Word 0 jumps to the bootloader, word 943 where the program's own word 0 did.
        QCOMPARE(wordAt(flash, 0), 0xC3AF);
        const Flash original = brennwerk::readHexImage(blink.toStdString(), flashBytes);
        QVERIFY(rjmpTarget(original, 0) > 0);
        QCOMPARE(rjmpTarget(flash, relocatedWord), rjmpTarget(original, 0));

        // With T1 held a reset stays in the bootloader, which leaves port B alone.
        QCOMPARE(sim.command("reset"), "reset");
        const double stopped = sim.value("portb", "changes");
        QTest::qWait(600);
        QCOMPARE(sim.value("portb", "changes"), stopped);
        QCOMPARE(sim.command("t1 released"), "t1 released");
        QCOMPARE(sim.command("reset"), "reset");
        QTRY_VERIFY_WITH_TIMEOUT(sim.value("portb", "changes") >= stopped + 4, 20000);
        QCOMPARE(sim.value("portb", "ddr"), 0x01);
        // PB0 changes every 250 ms of chip time; the uncalibrated clock is a few per cent off.
        const double interval = sim.value("portb", "interval-ms");
        QVERIFY2(interval > 200 && interval < 300, qPrintable(QString::number(interval)));
    }

    // The echo program uploaded through the window and started by a reset
    // without T1; the terminal page shows its greeting and what it echoes.
    void echoProgramAnswersTheTerminal()
    {
        SimProcess sim;
        QVERIFY2(sim.start({"--t1", "held"}), qPrintable(sim.errorString()));
        uploadInWindow(sim.devicePath(), SimProcess::firmware("echo.hex"));
        if (QTest::currentTestFailed())
            return;
        // The end of the upload started the program once already; its
        // greeting waits in the input, and the reset brings a second one.
        QTest::qWait(500);
        QCOMPARE(sim.command("t1 released"), "t1 released");
        QCOMPARE(sim.command("reset"), "reset");
        QTest::qWait(500);
        const QByteArray greeting = "Brennwerk echo, 9600 Bd\r\n";
        const QByteArray text = "Hallo, Chip!";
        const QByteArray expected = greeting + greeting + text;

        window().findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
        auto *textEdit = window().findChild<QLineEdit *>("SendeTextEdit");
        QTest::keyClicks(textEdit, QString::fromLatin1(text));
        const auto received = [this] { return qsizetype(window().terminalPage().empfangsListe().size()); };
        // Past a deadline the comparisons below show what came.
        click("EmpfangBtn");
        waitUntil([&] { return received() >= 2 * greeting.size(); }, 20000);
        button("SendeTextBtn")->click();
        waitUntil([&] { return received() >= expected.size(); }, 20000);
        click("EmpfangBtn");
        QVERIFY(m_fixture->waitForLine());

        const std::vector<std::uint8_t> values(expected.begin(), expected.end());
        QCOMPARE(window().terminalPage().empfangsListe(), values);
        const QString shown = window().findChild<QPlainTextEdit *>("Memo2")->toPlainText();
        QCOMPARE(shown, "Brennwerk echo, 9600 Bd  Brennwerk echo, 9600 Bd  Hallo, Chip!\n");
        QCOMPARE(sim.value("stats", "overruns"), 0);
    }

private:
    // Loads the file, converts it and uploads it with the window's buttons.
    void uploadInWindow(const QString &device, const QString &hexFile)
    {
        startWindow(device, {hexFile});
        QVERIFY(waitUntil([this] { return window().windowTitle().contains(".hex"); }));
        click("UebernehmenBtn");
        QVERIFY(button("UebertragenBtn")->isEnabled());
        const auto boxes = closingMessageBoxes([this] {
            click("UebertragenBtn");
            QVERIFY(m_fixture->waitForLine());
        });
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
        // The cross's tooltip says why the upload failed.
        QVERIFY2(window().findChild<QWidget *>("Image1")->isVisible(),
                 qPrintable(window().findChild<QWidget *>("Image2")->toolTip()));
        QVERIFY(!window().findChild<QWidget *>("Image2")->isVisible());
        for (const int page : expectedUpload(hexFile).pages) {
            // Word 943 too: the jump of a converted program is always a word of two bytes.
            for (int word = page * pageWords; word < (page + 1) * pageWords; ++word)
                QVERIFY(window().uploadPage().flashTable().confirmed(word));
        }
    }

    // A firmware HEX file as the chip holds it after an upload.
    QString programFile(const QString &name)
    {
        const Flash flash = expectedUpload(SimProcess::firmware(name)).flash;
        if (flash.empty())
            return {};
        QString path = m_fixture->filePath("uploaded-" + name);
        brennwerk::writeHexImage(path.toStdString(), Flash(flash.begin(), flash.begin() + bootloaderByte));
        return path;
    }

    void startWindow(const QString &device, const QStringList &parameters = {})
    {
        m_fixture->rememberPort(3);
        m_fixture->mapPort(3, device);
        m_fixture->start(parameters);
        QCOMPARE(com()->comNr(), 3);
    }

    QPushButton *button(const char *name) const { return control<QPushButton>(name); }
};

QTEST_MAIN(TestChip)
#include "test_chip.moc"
