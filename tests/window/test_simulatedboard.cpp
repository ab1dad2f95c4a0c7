// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window with the simulated board as its port: our firmware uploaded,
// run, talked to and calibrated in the program itself, the board's window
// showing what the chip does.

#include "core/values/plotvalues.h"
#include "gui/mainform.h"
#include "gui/pages/plotpage.h"
#include "gui/pages/terminalpage.h"
#include "gui/widgets/com.h"
#include "gui/widgets/intedit.h"
#include "support/boardwindowaccess.h"
#include "support/simprocess.h"
#include "support/windowtestbase.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int simulatedBoardPort = 13;

} // namespace

class TestSimulatedBoard : public WindowTestBase {
    Q_OBJECT
private slots:
    void init() override
    {
        if (!SimProcess::built())
            QSKIP("the simulated chip and the AVR firmware were not built");
        m_home = std::make_unique<QTemporaryDir>();
        makeFixture(m_home->path());
    }

    void cleanup() override
    {
        WindowTestBase::cleanup();
        m_home.reset();
    }

    // The blinker uploaded with the tick, then the board switched on again
    // without T1: PB0's LED changes every 250 ms of the chip's time.
    void uploadedBlinkerBlinksInThePicture()
    {
        startOnTheBoard();
        QCOMPARE(com()->caption(), std::string("SIM"));
        QCOMPARE(com()->state(), brennwerk::ComLine::State::Open);
        QCOMPARE(control<QComboBox>("ComboBox1")->currentText(), QString("Simulierte Platine"));
        QVERIFY(uploadInWindow("blink.hex"));
        switchOnWithoutT1();

        const QList<LedChange> changes = ledChanges("led0", 2300);
        QVERIFY2(changes.size() >= 7 && changes.size() <= 10, qPrintable(QString::number(changes.size())));
        for (qsizetype i = 1; i < changes.size(); ++i) {
            QVERIFY(changes[i].state != changes[i - 1].state);
            // A frame (30 ms) either way; the uncalibrated clock is a few per cent off.
            const double interval = (changes[i].chipSeconds - changes[i - 1].chipSeconds) * 1000;
            QVERIFY2(interval > 190 && interval < 310, qPrintable(QString::number(interval)));
        }
        // The other LEDs stay dark: only PB0 is an output.
        QCOMPARE(lamp("led1")->accessibleDescription(), QString("aus"));
        QCOMPARE(lamp("led7")->accessibleDescription(), QString("aus"));
    }

    // echo.hex greets and answers in the terminal.
    void echoProgramAnswersTheTerminal()
    {
        startOnTheBoard();
        QVERIFY(uploadInWindow("echo.hex"));
        window().findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
        click("EmpfangBtn");
        switchOnWithoutT1();
        const QByteArray greeting = "Brennwerk echo, 9600 Bd\r\n";
        const QByteArray text = "Hallo, Chip!";
        const auto received = [this] {
            const auto &values = window().terminalPage().empfangsListe();
            return QByteArray(reinterpret_cast<const char *>(values.data()), qsizetype(values.size()));
        };
        QTRY_VERIFY_WITH_TIMEOUT(received().endsWith(greeting), 10000);
        const QByteArray before = received();
        QTest::keyClicks(control<QLineEdit>("SendeTextEdit"), QString::fromLatin1(text));
        control<QPushButton>("SendeTextBtn")->click();
        QTRY_COMPARE_WITH_TIMEOUT(received(), before + text, 10000);
        click("EmpfangBtn");
        QVERIFY(m_fixture->waitForLine());
    }

    // The board's cable carries the terminal's speed: chosen at 38400 Bd the
    // upload still speaks 9600, but what echo.hex sends at 9600 arrives
    // garbled, as from a real chip, until 9600 is chosen again.
    void echoProgramNeedsItsSpeed()
    {
        startOnTheBoard();
        auto *pages = window().findChild<QTabWidget *>("PageControl1");
        pages->setCurrentIndex(1);
        auto *speed = control<QComboBox>("BaudrateBox");
        speed->setCurrentText("38400");
        pages->setCurrentIndex(0);
        QVERIFY(uploadInWindow("echo.hex"));
        pages->setCurrentIndex(1);
        click("EmpfangBtn");
        switchOnWithoutT1();
        const auto received = [this] {
            const auto &values = window().terminalPage().empfangsListe();
            return QByteArray(reinterpret_cast<const char *>(values.data()), qsizetype(values.size()));
        };
        // The greeting takes 26 ms at 9600 Bd.
        QTest::qWait(300);
        QVERIFY2(!received().isEmpty() && !received().contains("Brennwerk"), received().toHex(' ').constData());

        speed->setCurrentText("9600");
        const QByteArray before = received();
        QTest::keyClicks(control<QLineEdit>("SendeTextEdit"), QStringLiteral("Hallo, Chip!"));
        control<QPushButton>("SendeTextBtn")->click();
        QTRY_COMPARE_WITH_TIMEOUT(received(), before + "Hallo, Chip!", 10000);
        click("EmpfangBtn");
        QVERIFY(m_fixture->waitForLine());
    }

    // Taktfinder on a chip whose factory value is too far off for 9600 Bd:
    // the calibration probes until the chip has found its clock, and the
    // chip shows what it keeps on its LEDs.
    void calibrationEndsWithTheChipsSetting()
    {
        startOnTheBoard();
        QVERIFY(uploadInWindow("Taktfinder.hex"));
        boardControl<QSpinBox>("Werkskalibrierung")->setValue(54);
        switchOnWithoutT1();

        window().findChild<QTabWidget *>("PageControl1")->setCurrentIndex(2);
        const auto boxes = closingMessageBoxes([this] {
            click("CalBtn");
            QVERIFY(m_fixture->waitForLine(30000));
        });
        QCOMPARE(boxes.size(), 1);
        const int probes = control<TIntEdit>("Osccaledit")->Number();
        QVERIFY2(probes > 3 && probes < 150, qPrintable(QString::number(probes)));

        // The box names the chip's answer, the value it found.
        const QRegularExpressionMatch answer
            = QRegularExpression(
                  "^Kalibrierung beendet\n\nDie Platine hat mit (\\d+) \\(0x[0-9A-F]{2}\\) geantwortet\\.")
                  .match(boxes[0].text);
        QVERIFY2(answer.hasMatch(), qPrintable(boxes[0].text));
        const int found = answer.captured(1).toInt();
        QVERIFY(found > 54 && found < 80);
        // Port B holds the value the chip keeps, bit by bit on the LEDs.
        QTRY_COMPARE_WITH_TIMEOUT(ledByte(), found, 2000);
    }

    // The chip keeps its program across a restart of the program, and the
    // choice of the port is remembered as port 13; "Chip löschen" starts anew.
    void chipIsKeptAcrossARestart()
    {
        startOnTheBoard();
        QVERIFY(uploadInWindow("blink.hex"));
        boardControl<QCheckBox>("T1Festhalten")->click();
        m_fixture->destroyWindow();
        QCOMPARE(QSettings(m_fixture->settingsPath(), QSettings::IniFormat).value("Einstellungen/com").toInt(),
                 simulatedBoardPort);

        m_fixture->start();
        QVERIFY(boardWindow());
        QVERIFY(!boardControl<QCheckBox>("T1Festhalten")->isChecked());
        // Switched on without T1, the kept blinker runs.
        QTRY_VERIFY_WITH_TIMEOUT(lamp("led0")->accessibleDescription() == "an", 3000);

        boardControl<QPushButton>("ChipLoeschen")->click();
        QTest::qWait(600);
        QCOMPARE(lamp("led0")->accessibleDescription(), QString("aus"));
        m_fixture->destroyWindow();
        m_fixture->start();
        QTest::qWait(600);
        QCOMPARE(lamp("led0")->accessibleDescription(), QString("aus"));
    }

    // Another port chosen lets the board go with its window, and so does
    // closing the main window: no window of the board keeps the program.
    void theBoardGoes_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::newRow("another port") << false;
        QTest::newRow("the main window closes") << true;
    }
    void theBoardGoes()
    {
        QFETCH(bool, closing);
        startOnTheBoard();
        QVERIFY(boardWindow());
        if (closing) {
            window().close();
        } else {
            control<QComboBox>("ComboBox1")->setCurrentIndex(1);
            QVERIFY(m_fixture->waitForLine());
            QCOMPARE(window().portNr(), 2);
        }
        QVERIFY(!boardWindow());
    }

    // Switched off while the pages go out, the board answers no more: the
    // cross, never the tick.
    void switchedOffDuringAnUploadNoTick()
    {
        startOnTheBoard();
        window().ladeHexDatei(SimProcess::firmware("Taktfinder.hex"));
        click("UebernehmenBtn");
        click("UebertragenBtn");
        QTRY_VERIFY_WITH_TIMEOUT(control<QWidget>("ProgressBar1")->property("value").toInt() >= 2, 10000);
        QTest::mouseClick(boardControl<QAbstractButton>("power"), Qt::LeftButton);
        const auto boxes = closingMessageBoxes([this] { QVERIFY(m_fixture->waitForLine()); });
        // The greeting was answered: the missing echoes show only in the cross.
        QVERIFY(boxes.isEmpty());
        QVERIFY(!control<QWidget>("Image1")->isVisible());
        QVERIFY(control<QWidget>("Image2")->isVisible());
    }

    // The new example's measurements, plotted over the board's own clock.
    void measurementsPlotOverTime()
    {
        startOnTheBoard();
        QVERIFY(uploadInWindow("messwerte.hex"));
        // Switched off before the run begins, so that its first line is whole.
        boardControl<QCheckBox>("T1Festhalten")->click();
        auto *power = boardControl<QAbstractButton>("power");
        QTest::mouseClick(power, Qt::LeftButton);
        auto *pages = window().findChild<QTabWidget *>("PageControl1");
        pages->setCurrentIndex(3);
        control<QComboBox>("AchseBox")->setCurrentIndex(int(brennwerk::PlotAxis::BoardMilliseconds));
        pages->setCurrentIndex(1);
        // What the program sent since the upload ended waits in the port.
        QTest::qWait(100);
        click("Button1");
        QVERIFY(m_fixture->waitForLine());
        click("EmpfangBtn");
        pages->setCurrentIndex(3);
        QTest::mouseClick(power, Qt::LeftButton);
        const brennwerk::PlotValues &values = window().plotPage().values();
        QTRY_VERIFY_WITH_TIMEOUT(values.sampleCount() >= 10, 10000);
        pages->setCurrentIndex(1);
        click("EmpfangBtn");
        QVERIFY(m_fixture->waitForLine());
        QCOMPARE(values.series().size(), std::size_t(3));
        QCOMPARE(values.series()[1].label(), std::string("sinus"));
        QCOMPARE(values.series()[2].label(), std::string("dreieck"));
        // A line every 100 ms of the chip's clock.
        for (std::size_t sample = 1; sample < values.sampleCount(); ++sample) {
            const double step = values.time(sample, brennwerk::PlotAxis::BoardMilliseconds)
                - values.time(sample - 1, brennwerk::PlotAxis::BoardMilliseconds);
            QVERIFY2(std::abs(step - 0.1) < 1e-6, qPrintable(QString::number(step)));
        }
    }

private:
    void startOnTheBoard()
    {
        m_fixture->rememberPort(simulatedBoardPort);
        m_fixture->start();
        QVERIFY(boardWindow());
    }

    // Loads, converts and uploads with the window's buttons; true for the tick.
    bool uploadInWindow(const QString &name)
    {
        window().ladeHexDatei(SimProcess::firmware(name));
        click("UebernehmenBtn");
        const auto boxes = closingMessageBoxes([this] {
            click("UebertragenBtn");
            m_fixture->waitForLine();
        });
        const bool tick = boxes.isEmpty() && control<QWidget>("Image1")->isVisible();
        if (!tick)
            qWarning("no tick: %s", qPrintable(control<QWidget>("Image2")->toolTip()));
        return tick;
    }

    std::unique_ptr<QTemporaryDir> m_home;
};

QTEST_MAIN(TestSimulatedBoard)
#include "test_simulatedboard.moc"
