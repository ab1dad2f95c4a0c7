// The real program against our firmware on the simulated ATtiny2313: the
// window and brennwerk-upload talk to brennwerk-sim over its pseudo-terminal.

#include "Com.h"
#include "Intedit.h"
#include "bootloadertransfer.h"
#include "hexconversion.h"
#include "hexfile.h"
#include "intconv.h"
#include "intelheximage.h"
#include "mainform.h"
#include "support/modaldialogs.h"
#include "support/simprocess.h"

#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

namespace {

constexpr int flashBytes = 2048;
constexpr int bootloaderByte = 0x760;
constexpr int pageWords = 16;
constexpr int lastProgramPage = 58;

using Flash = std::vector<std::uint8_t>;

// The flash an upload of this HEX file leaves on a chip whose program area
// was erased: the file converted by our own code, pages 0 to the last used
// one and page 58 written (unused words of those pages 0x0000), our
// bootloader on top.
Flash flashAfterUpload(const QString &hexPath)
{
    auto lines = brennwerk::readHexFile(hexPath.toStdString());
    brennwerk::FlashTable table;
    if (brennwerk::convertHex(lines, table, {}) != brennwerk::FillResult::Complete)
        return {};
    Flash flash = readIntelHex(SimProcess::firmware("bootloader.hex").toStdString(), flashBytes);
    std::fill(flash.begin(), flash.begin() + bootloaderByte, 0xFF);
    QList<int> pages;
    for (int page = 0; page <= brennwerk::letzteSeite(table); ++page)
        pages << page;
    for (const int page : pages << lastProgramPage) {
        for (int word = page * pageWords; word < (page + 1) * pageWords; ++word) {
            // The line carries the low 8 bits of what the table holds.
            flash[std::size_t(2 * word)] = std::uint8_t(brennwerk::strToInt(table.cell(1, word + 1)));
            flash[std::size_t(2 * word + 1)] = std::uint8_t(brennwerk::strToInt(table.cell(2, word + 1)));
        }
    }
    return flash;
}

} // namespace

class TestChip : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QApplication::setApplicationDisplayName("Brennwerk");
    }

    void init()
    {
        if (!SimProcess::built())
            QSKIP("brennwerk-sim and the AVR firmware were not built");
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        qputenv("BRENNWERK_HOME", m_home->path().toUtf8());
    }

    void cleanup()
    {
        m_window.reset();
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
            QVERIFY(waitUntil([this] { return !m_window->findChild<QTimer *>("Timer1")->isActive(); }, 30000));
        });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QString("Kalibrierung beendet"));
        // A real search: the first probes do not come through at the factory value.
        const int probes = m_window->findChild<TIntEdit *>("Osccaledit")->Number();
        QVERIFY2(probes > 3 && probes < 150, qPrintable(QString::number(probes)));

        // The run leaves the chip's answer waiting: the value it found.
        QVERIFY(!com()->pufferleer());
        const int found = com()->leseByte();
        QTRY_COMPARE_WITH_TIMEOUT(sim.value("portb", "portb"), found, 5000);
        QCOMPARE(sim.value("portb", "ddr"), 0xFF);
        QCOMPARE(sim.value("eeprom 127", "127"), found);
        QCOMPARE(sim.value("stats", "osccal"), found);
        const double calibratedHz = sim.value("stats", "clock-hz");
        QVERIFY2(std::abs(calibratedHz - 1e6) < 20e3, qPrintable(QString::number(calibratedHz)));
    }

private:
    // A firmware HEX file as the chip holds it after an upload.
    QString programFile(const QString &name)
    {
        const Flash flash = flashAfterUpload(SimProcess::firmware(name));
        if (flash.empty())
            return {};
        const QString path = m_home->filePath("uploaded-" + name);
        writeIntelHex(path.toStdString(), Flash(flash.begin(), flash.begin() + bootloaderByte));
        return path;
    }

    void startWindow(const QString &device, const QStringList &parameters = {})
    {
        QSettings settings(m_home->filePath("brennwerk.ini"), QSettings::IniFormat);
        settings.setValue("Einstellungen/com", 3);
        settings.setValue("Schnittstellen/COM3", device);
        settings.sync();
        m_window = std::make_unique<TForm1>(parameters);
        m_window->show();
        QVERIFY(waitUntil([this] { return m_window->flashTable().rowCount() == 945; }));
        QCOMPARE(com()->comNr(), 3);
    }

    TCom *com() const { return m_window->findChild<TCom *>("Com"); }

    void click(const char *name)
    {
        QTest::mouseClick(m_window->findChild<QPushButton *>(name), Qt::LeftButton);
    }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<TForm1> m_window;
};

QTEST_MAIN(TestChip)
#include "test_chip.moc"
