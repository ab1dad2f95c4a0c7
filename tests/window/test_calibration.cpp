// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/pseudoterminal.h"
#include "gui/line/linestate.h"
#include "gui/mainform.h"
#include "gui/pages/toolspage.h"
#include "gui/widgets/com.h"
#include "gui/widgets/intedit.h"
#include "support/boardprocess.h"
#include "support/windowtestbase.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <atomic>
#include <chrono>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The calibration firmware's side on the board end of a pseudo-terminal, in
// a thread of its own so that it answers while the test waits on the window.
// It answers one byte after answerAfter probes (never when 0), delay later.
class ProbeAnswerer {
public:
    ProbeAnswerer(int fd, int answerAfter, std::chrono::milliseconds delay = 0ms)
        : m_fd(fd)
        , m_answerAfter(answerAfter)
        , m_delay(delay)
        , m_thread([this] { run(); })
    {
    }
    ~ProbeAnswerer()
    {
        m_stop = true;
        m_thread.join();
    }

    QByteArray received() const
    {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    void run()
    {
        pollfd board{m_fd, POLLIN, 0};
        while (!m_stop) {
            if (::poll(&board, 1, 10) <= 0 || !(board.revents & POLLIN))
                continue;
            char byte;
            if (::read(m_fd, &byte, 1) != 1)
                continue;
            int probes;
            {
                std::lock_guard lock(m_mutex);
                m_received += byte;
                probes = int(m_received.size());
            }
            if (probes == m_answerAfter) {
                std::this_thread::sleep_for(m_delay);
                const char answer = 0x5a;
                [[maybe_unused]] const auto written = ::write(m_fd, &answer, 1);
            }
        }
    }

    const int m_fd;
    const int m_answerAfter;
    const std::chrono::milliseconds m_delay;
    mutable std::mutex m_mutex;
    QByteArray m_received;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// What a calibration run left behind.
struct RunResult {
    QList<ShownBox> boxes;
    int shown = 0;
    int progress = 0;
    int counter = 0;
    QByteArray probes;
};

} // namespace

// The calibration page of the real window, its port on a pseudo-terminal.
class TestCalibration : public WindowTestBase {
    Q_OBJECT
private slots:
    void init() override
    {
        WindowTestBase::init();
        m_pty = std::make_unique<PseudoTerminal>();
    }

    // Whether an answer lands within the 10 ms after its probe depends on
    // the machine's load, so a run whose count is off by timing alone is
    // repeated; every run must keep the counts consistent.
    void answerEndsTheRun_data()
    {
        QTest::addColumn<int>("answerAfter");
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("count");
        QTest::newRow("at the first probe") << 1 << 0 << 1;
        QTest::newRow("at the fourth probe") << 4 << 0 << 4;
        QTest::newRow("late, seen one probe later") << 4 << 15 << 5;
        QTest::newRow("late to the first probe") << 1 << 15 << 2;
    }
    void answerEndsTheRun()
    {
        QFETCH(int, answerAfter);
        QFETCH(int, delay);
        QFETCH(int, count);
        start(3);
        const int earlierProgress = 77;
        RunResult run;
        for (int attempt = 0; attempt < 3; ++attempt) {
            progressBar()->setValue(earlierProgress);
            run = calibrate(answerAfter, std::chrono::milliseconds(delay));
            QCOMPARE(run.boxes.size(), 1);
            QCOMPARE(run.boxes[0].caption, QString("Informationen"));
            // The board's answer named; the field keeps the count of probes.
            QVERIFY2(
                run.boxes[0].text.startsWith(
                    "Kalibrierung beendet\n\nDie Platine hat mit 90 (0x5A) geantwortet. Der Taktfinder sendet damit "
                    "den Kalibrierwert, den er gefunden hat;"),
                qPrintable(run.boxes[0].text));
            QCOMPARE(run.boxes[0].icon, QMessageBox::Information);
            QCOMPARE(run.probes, QByteArray(run.shown, char(85)));
            QCOMPARE(run.counter, run.shown + 1);
            // The bar shows the last tick without an answer.
            QCOMPARE(run.progress, run.shown == 1 ? earlierProgress : run.shown - 1);
            if (run.shown == count)
                break;
        }
        QCOMPARE(run.shown, count);
    }

    void noAnswer_data()
    {
        QTest::addColumn<int>("port");
        QTest::newRow("silent board") << 3;
        QTest::newRow("no port open") << 0;
    }
    void noAnswer()
    {
        QFETCH(int, port);
        start(port);
        progressBar()->setValue(0);
        const RunResult run = calibrate(0);
        QCOMPARE(run.boxes.size(), 1);
        QCOMPARE(run.boxes[0].caption, QString("Fehler"));
        QVERIFY2(run.boxes[0].text.startsWith("Kein OSCCAL-Wert gefunden\n\n")
                     && run.boxes[0].text.contains("Der Taktfinder antwortet nur einmal nach dem Einschalten"),
                 qPrintable(run.boxes[0].text));
        QCOMPARE(run.boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(run.shown, 150);
        QCOMPARE(run.progress, 150);
        QCOMPARE(run.counter, 151);
        QCOMPARE(run.probes, port ? QByteArray(150, char(85)) : QByteArray());
    }

    // The answer is taken to be named; a byte that came after it, still
    // waiting, is drained by the next run and does not end it.
    void secondRunDrainsTheOldAnswer()
    {
        start(3);
        calibrate(1);
        QVERIFY(!answerWaiting());
        QCOMPARE(::write(m_pty->masterFd(), "\x5B", 1), ssize_t(1));
        QVERIFY(waitUntil([this] { return answerWaiting(); }));
        const RunResult second = calibrate(3);
        QCOMPARE(second.boxes.size(), 1);
        QVERIFY2(second.boxes[0].text.startsWith("Kalibrierung beendet\n\nDie Platine hat mit 90 (0x5A)"),
                 qPrintable(second.boxes[0].text));
        QVERIFY2(second.shown >= 3, qPrintable(QString::number(second.shown)));
        QCOMPARE(second.probes.size(), second.shown);
    }

    void clickDuringARunRestartsTheCount()
    {
        start(3);
        ProbeAnswerer board(m_pty->masterFd(), 40);
        const auto boxes = closingMessageBoxes([this] {
            click("CalBtn");
            QVERIFY(waitUntil([this] { return window().toolsPage().kalZaehler() > 10; }));
            click("CalBtn");
            QCOMPARE(activity(), LineState::Activity::Calibrating);
            QVERIFY(window().toolsPage().kalZaehler() <= 2);
            QVERIFY(m_fixture->waitForLine());
        });
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.startsWith("Kalibrierung beendet\n\n"), qPrintable(boxes[0].text));
        QVERIFY(osccal() < 40);
        QCOMPARE(window().toolsPage().kalZaehler(), osccal() + 1);
    }

    // A real upload holds the line: a click on the calibration is refused at
    // once and sends nothing, then or after the upload.
    void runRefusedWhileAnUploadHoldsTheLine()
    {
        BoardProcess board;
        QVERIFY2(board.start({"--role=bootloader"}), qPrintable(board.errorString()));
        start(3, board.devicePath(), {BRENNWERK_TEST_DATA "/blink.hex"});
        click("UebernehmenBtn");
        const int shownBefore = osccal();
        progressBar()->setValue(33);
        const auto boxes = closingMessageBoxes([this] {
            click("UebertragenBtn");
            click("CalBtn");
            QPointer refusal = window().findChild<QMessageBox *>();
            QVERIFY(refusal);
            QVERIFY(waitUntil([&refusal] { return refusal.isNull(); }));
            QVERIFY(m_fixture->waitForLine());
        });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].caption, QString("Fehler"));
        QCOMPARE(boxes[0].text, QString("Die Schnittstelle ist belegt: Es läuft gerade eine Übertragung."));
        QVERIFY(control<QLabel>("Image1")->isVisible());
        QCOMPARE(window().toolsPage().kalZaehler(), 0);
        QCOMPARE(osccal(), shownBefore);
        QCOMPARE(progressBar()->value(), 33);
        // The upload's end command is the last byte on the line: no run follows it.
        const QByteArray uploaded = board.received();
        QCOMPARE(uploaded.right(1), QByteArray(1, char(203)));
        QTest::qWait(100);
        QCOMPARE(board.received(), uploaded);

        // Once the upload is over, the line is free again: the run probes the
        // bootloader, which answers none of the probes.
        const auto run = closingMessageBoxes([this] {
            click("CalBtn");
            QVERIFY(m_fixture->waitForLine());
        });
        QCOMPARE(run.size(), 1);
        QVERIFY2(run[0].text.startsWith("Kein OSCCAL-Wert gefunden\n\n"), qPrintable(run[0].text));
        QCOMPARE(board.received().mid(uploaded.size()), QByteArray(150, char(85)));
    }

    void uploadRefusedDuringARun()
    {
        start(3, {}, {BRENNWERK_TEST_DATA "/blink.hex"});
        click("UebernehmenBtn");
        ProbeAnswerer board(m_pty->masterFd(), 8);
        const auto boxes = closingMessageBoxes([this] {
            click("CalBtn");
            click("UebertragenBtn");
            QVERIFY(m_fixture->waitForLine());
        });
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0].text, QString("Die Schnittstelle ist belegt: Es läuft gerade eine Kalibrierung."));
        QVERIFY2(boxes[1].text.startsWith("Kalibrierung beendet\n\n"), qPrintable(boxes[1].text));
        QVERIFY(!control<QLabel>("Image1")->isVisible());
        QVERIFY(!control<QLabel>("Image2")->isVisible());
        // Only the run's probes went out.
        QTest::qWait(50);
        QCOMPARE(board.received(), QByteArray(osccal(), char(85)));

        // The run gave the line back: the upload starts, greets, finds no
        // bootloader behind the port and ends.
        const auto upload = closingMessageBoxes([this] {
            click("UebertragenBtn");
            QVERIFY(m_fixture->waitForLine());
        });
        QCOMPARE(upload.size(), 1);
        QVERIFY2(upload[0].text.startsWith("Keine/Falsche Antwort vom Bootloader!\n\n"), qPrintable(upload[0].text));
        QVERIFY(control<QLabel>("Image2")->isVisible());
        QTest::qWait(50);
        QCOMPARE(board.received(), QByteArray(osccal(), char(85)) + QByteArray("\0\xCB", 2));
    }

    // The simulated board's calibration firmware in a process of its own.
    // It counts afresh after each answer, so the second run shows that the
    // first run's answer was drained and not taken for a new one.
    void againstTheBoard()
    {
        BoardProcess board;
        QVERIFY2(board.start({"--role=calibration", "--answer-after=5"}), qPrintable(board.errorString()));
        start(3, board.devicePath());
        qsizetype probesBefore = 0;
        for (int run = 1; run <= 2; ++run) {
            const auto boxes = closingMessageBoxes([this] {
                click("CalBtn");
                QVERIFY(m_fixture->waitForLine());
            });
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes[0].text.startsWith("Kalibrierung beendet\n\n"), qPrintable(boxes[0].text));
            QTest::qWait(50);
            const QByteArray probes = board.received();
            QCOMPARE(probes.size() - probesBefore, osccal());
            QCOMPARE(probes.count(char(85)), probes.size());
            // 5, or 6 when the answer came late; never the old answer at 1.
            QVERIFY2(osccal() >= 4 && osccal() <= 6, qPrintable(QString::number(osccal())));
            probesBefore = probes.size();
        }
        m_fixture->destroyWindow();
        QVERIFY(board.stop());
    }

private:
    void start(int port, const QString &device = {}, const QStringList &parameters = {})
    {
        m_fixture->rememberPort(port);
        m_fixture->mapPort(3, device.isEmpty() ? QString::fromStdString(m_pty->slavePath()) : device);
        m_fixture->start(parameters);
        QCOMPARE(com()->comNr(), port);
    }

    // One run from the click to the box that ends it.
    RunResult calibrate(int answerAfter, std::chrono::milliseconds delay = 0ms)
    {
        ProbeAnswerer board(m_pty->masterFd(), answerAfter, delay);
        RunResult run;
        run.boxes = closingMessageBoxes([this] {
            click("CalBtn");
            QCOMPARE(activity(), LineState::Activity::Calibrating);
            QVERIFY(m_fixture->waitForLine());
        });
        run.shown = osccal();
        run.progress = progressBar()->value();
        run.counter = window().toolsPage().kalZaehler();
        // Every probe has reached the board before the run saw its end.
        QTest::qWait(50);
        run.probes = board.received();
        return run;
    }

    LineState::Activity activity() const { return window().lineState().activity(); }
    // Whether a received byte waits on the line.
    bool answerWaiting() const
    {
        bool waiting = false;
        return m_fixture->onLine([&waiting](brennwerk::ComLine &line) { waiting = !line.pufferleer(); }) && waiting;
    }
    QProgressBar *progressBar() const { return control<QProgressBar>("ProgressBar2"); }
    int osccal() const { return control<TIntEdit>("Osccaledit")->Number(); }

    std::unique_ptr<PseudoTerminal> m_pty;
};

QTEST_MAIN(TestCalibration)
#include "test_calibration.moc"
