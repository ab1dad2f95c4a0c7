// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/pseudoterminal.h"
#include "gui/line/linestate.h"
#include "gui/line/lineworker.h"
#include "gui/mainform.h"
#include "gui/pages/terminalpage.h"
#include "gui/pages/toolspage.h"
#include "gui/pages/uploadpage.h"
#include "instance/instancemanager.h"
#include "serial/serialdevice.h"
#include "support/boardprocess.h"
#include "support/windowtestbase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// Page 0 and page 58: every page of the flash goes, an upload of seconds.
const QByteArray fullProgram = ":0200000012C02C\r\n:02075A0011117B\r\n:00000001FF\r\n";

enum class Exchange { Upload, Receive, Calibration, Flush, Export, Send };

// Longer than the pseudo-terminal holds, and than a send field takes at most.
constexpr int longText = 20000;

} // namespace

Q_DECLARE_METATYPE(Exchange)

// The window never waits on the line: an exchange goes on while a box is
// open, and closing the window during any exchange ends it, closes the
// port and opens nothing more.
class TestLineThread : public WindowTestBase {
    Q_OBJECT
private slots:
    void init() override
    {
        QVERIFY(m_documents.isValid());
        // No document anywhere: its button opens the box that says so.
        qputenv("XDG_DATA_HOME", m_documents.path().toUtf8());
        qputenv("XDG_DATA_DIRS", m_documents.path().toUtf8());
        WindowTestBase::init();
        m_pty = std::make_unique<PseudoTerminal>();
        m_feeder.setInterval(20);
        connect(&m_feeder, &QTimer::timeout, this,
                [this] { QCOMPARE(::write(m_pty->masterFd(), "x", 1), ssize_t(1)); });
    }

    void cleanup() override
    {
        m_feeder.stop();
        m_lineReadAtLast = true;
        if (m_lateReader.joinable())
            m_lateReader.join();
        WindowTestBase::cleanup();
        m_board.reset();
    }

    // The measure of each exchange (pages sent, bytes taken, probes sent)
    // moves on while a box stays open for a second.
    void exchangeGoesOnUnderABox_data()
    {
        QTest::addColumn<Exchange>("exchange");
        QTest::addColumn<QString>("box");
        QTest::newRow("upload under the file dialog") << Exchange::Upload << "OpenhexBtn";
        // A file handed over during an upload waits for its result (test_transfer).
        QTest::newRow("upload under a document's box") << Exchange::Upload << "Lageplanbtn";
        QTest::newRow("receive run under a hand-off's box") << Exchange::Receive << "hand-off";
        QTest::newRow("receive run under the file dialog") << Exchange::Receive << "OpenhexBtn";
        QTest::newRow("calibration under a document's box") << Exchange::Calibration << "Lageplanbtn";
    }
    void exchangeGoesOnUnderABox()
    {
        QFETCH(Exchange, exchange);
        QFETCH(QString, box);
        startExchange(exchange);
        QVERIFY(waitUntil([&] { return progress(exchange) > 0; }));

        int whenShown = -1;
        int whenClosed = -1;
        QTimer sampler;
        sampler.setInterval(10);
        QElapsedTimer shownFor;
        connect(&sampler, &QTimer::timeout, this, [&] {
            if (!QApplication::activeModalWidget())
                return;
            if (whenShown < 0) {
                whenShown = progress(exchange);
                shownFor.start();
            } else if (shownFor.elapsed() >= 1000) {
                whenClosed = progress(exchange);
                sampler.stop();
                closeShownDialog();
            }
        });
        sampler.start();
        QTimer::singleShot(0, this, [&] { openBox(box); });
        QVERIFY(waitUntil([&] { return whenClosed >= 0; }));
        QVERIFY2(whenClosed > whenShown, qPrintable(QString("%1 -> %2").arg(whenShown).arg(whenClosed)));
    }

    // Closing ends what runs within a second, closes the port, writes the
    // settings and opens no box or dialog after.
    void closingDuringAnExchange_data()
    {
        QTest::addColumn<Exchange>("exchange");
        QTest::newRow("upload") << Exchange::Upload;
        QTest::newRow("receive run") << Exchange::Receive;
        QTest::newRow("calibration") << Exchange::Calibration;
        QTest::newRow("buffer flush") << Exchange::Flush;
        QTest::newRow("export's question") << Exchange::Export;
        QTest::newRow("send the line does not take") << Exchange::Send;
    }
    void closingDuringAnExchange()
    {
        QFETCH(Exchange, exchange);
        startExchange(exchange);
        qint64 closing = -1;
        const auto close = [&] {
            QElapsedTimer clock;
            clock.start();
            window().close();
            closing = clock.elapsed();
        };
        if (exchange == Exchange::Export) {
            // Closed from outside (a termination signal) while the question is open, then answered.
            QTimer::singleShot(200, this, [&] {
                close();
                if (auto *question = qobject_cast<QInputDialog *>(QApplication::activeModalWidget()))
                    question->accept();
            });
            click("SpeichernBtn");
        } else {
            QTimer::singleShot(exchange == Exchange::Flush ? 0 : 300, this, close);
        }
        QVERIFY(waitUntil([&] { return closing >= 0; }));
        QVERIFY2(closing < 1000, qPrintable(QString::number(closing)));

        QVERIFY(window().lineWorker().finished());
        QVERIFY(brennwerk::SerialDevice::open(devicePath().toStdString(), {}).device);
        QCOMPARE(QSettings(m_fixture->settingsPath(), QSettings::IniFormat).value("Einstellungen/com").toString(),
                 QString("3"));
        QTest::qWait(300);
        QVERIFY(!QApplication::activeModalWidget());
        for (QWidget *widget : QApplication::topLevelWidgets())
            QVERIFY2(!widget->isVisible(), qPrintable(widget->metaObject()->className()));
    }

    // A line whose output is held, as by a flow control the board never
    // releases, takes nothing: a probe or a byte of an upload would wait a
    // second for it; closing ends that wait at once, as it ends a send's.
    void closingWhileTheLineTakesNothing_data()
    {
        QTest::addColumn<Exchange>("exchange");
        QTest::newRow("calibration") << Exchange::Calibration;
        QTest::newRow("upload") << Exchange::Upload;
    }
    void closingWhileTheLineTakesNothing()
    {
        QFETCH(Exchange, exchange);
        const QString file = m_fixture->filePath("full.hex");
        QFile hex(file);
        QVERIFY(hex.open(QIODevice::WriteOnly));
        hex.write(fullProgram);
        hex.close();
        m_fixture->rememberPort(3);
        m_fixture->mapPort(3, QString::fromStdString(m_pty->slavePath()));
        m_fixture->start({file});
        const brennwerk::FileDescriptor holder(::open(m_pty->slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
        QVERIFY(holder.valid());
        QCOMPARE(::tcflow(holder.get(), TCOOFF), 0);
        if (exchange == Exchange::Upload) {
            click("UebernehmenBtn");
            click("UebertragenBtn");
        } else {
            control<QTabWidget>("PageControl1")->setCurrentIndex(2);
            click("CalBtn");
        }
        QTest::qWait(300);
        QElapsedTimer clock;
        clock.start();
        window().close();
        // The write began 300 ms ago and would wait 700 ms more.
        QVERIFY2(clock.elapsed() < 400, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(window().lineWorker().finished());
    }

    // A stop, a new exchange and the close queued together: the stop ends the
    // exchange it was meant for, and the close ends the new one, which must
    // not run on to its end while the window waits.
    void stopNewExchangeAndCloseQueuedTogether()
    {
        startExchange(Exchange::Upload, false);
        auto *pages = control<QTabWidget>("PageControl1");
        pages->setCurrentIndex(1);
        click("EmpfangBtn");
        QVERIFY(window().terminalPage().empfangAktiv());
        // The line's thread is busy while all three are queued.
        m_fixture->queueOnLine([](brennwerk::ComLine &line) { line.warte(200); });
        QElapsedTimer clock;
        clock.start();
        control<QAbstractButton>("EmpfangBtn")->click();
        control<QAbstractButton>("UebertragenBtn")->click();
        QCOMPARE(window().lineState().activity(), LineState::Activity::Uploading);
        window().close();
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(m_board->pageLines().size() < 59);
    }

    // An error no one expected on the line's thread ends the exchange it
    // came from with one report of its end, shows the reason as the window
    // shows an error no handler caught, and leaves the line serving.
    void errorOnTheLineIsShownOnce_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::newRow("upload") << true;
        QTest::newRow("port change") << false;
    }
    void errorOnTheLineIsShownOnce()
    {
        QFETCH(bool, upload);
        m_fixture->rememberPort(3);
        m_fixture->mapPort(3, QString::fromStdString(m_pty->slavePath()));
        m_fixture->start({BRENNWERK_TEST_DATA "/blink.hex"});
        click("UebernehmenBtn");
        m_fixture->breakPortLookups("Die Geräteliste ist nicht lesbar");
        int ends = 0;
        const auto boxes = closingMessageBoxes([&] {
            if (upload) {
                click("UebertragenBtn");
                // Its reports come through the event loop, not before.
                connect(window().uploadPage().upload(), &LineJob::result, this, [&ends] { ++ends; });
            } else
                control<QComboBox>("ComboBox1")->setCurrentIndex(3);
            QVERIFY(m_fixture->waitForLine());
        });

        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].caption, QString("Brennwerk"));
        QCOMPARE(boxes[0].text, QString("Die Geräteliste ist nicht lesbar."));
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(ends, upload ? 1 : 0);
        QCOMPARE(control<QLabel>("Image2")->isVisible(), upload);
        QVERIFY(window().lineState().idle());
        QVERIFY(m_fixture->onLine([](brennwerk::ComLine &) {}));
    }

    // A hand-off that comes after the close, while a box's loop still runs,
    // leaves the window closed and loads nothing.
    void handOffAfterCloseKeepsTheWindowClosed()
    {
        startExchange(Exchange::Export);
        QTimer::singleShot(200, this, [this] {
            window().close();
            if (InstanceManager::OnSecondInstance) {
                InstanceManager::ReceivedParam = BRENNWERK_TEST_DATA "/blink.hex";
                InstanceManager::OnSecondInstance();
            }
            if (auto *question = qobject_cast<QInputDialog *>(QApplication::activeModalWidget()))
                question->accept();
        });
        click("SpeichernBtn");
        QTest::qWait(300);
        QVERIFY(!QApplication::activeModalWidget());
        for (QWidget *widget : QApplication::topLevelWidgets())
            QVERIFY2(!widget->isVisible(), qPrintable(widget->metaObject()->className()));
        QVERIFY(window().uploadPage().hexDatei().isEmpty());
    }

    // A file handed over while the user's own box is open waits under it and
    // loads once it is closed.
    void handedOverFileWaitsForTheBox()
    {
        m_fixture->start();
        auto *memo = control<QPlainTextEdit>("Memo1");
        memo->setPlainText(":020000001");
        bool waited = false;
        QTimer::singleShot(0, this, [&] {
            QVERIFY(waitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
            InstanceManager::ReceivedParam = BRENNWERK_TEST_DATA "/blink.hex";
            InstanceManager::OnSecondInstance();
            QTest::qWait(200);
            waited = memo->toPlainText() == ":020000001" && window().uploadPage().hexDatei().isEmpty();
            closeShownDialog();
        });
        click("UebernehmenBtn");
        QVERIFY(waited);
        QVERIFY(waitUntil([this] { return window().uploadPage().hexDatei() == BRENNWERK_TEST_DATA "/blink.hex"; }));
        QVERIFY(memo->toPlainText().startsWith(":10000000"));
    }

private:
    QString devicePath() const { return m_board ? m_board->devicePath() : QString::fromStdString(m_pty->slavePath()); }

    // The window on COM3 with the exchange running; an upload's table is
    // only made ready when `run` is false.
    void startExchange(Exchange exchange, bool run = true)
    {
        m_fixture->rememberPort(3);
        if (exchange == Exchange::Upload) {
            m_board = std::make_unique<BoardProcess>();
            QVERIFY2(m_board->start({"--role=bootloader"}), qPrintable(m_board->errorString()));
            const QString file = m_fixture->filePath("full.hex");
            QFile hex(file);
            QVERIFY(hex.open(QIODevice::WriteOnly));
            hex.write(fullProgram);
            hex.close();
            m_fixture->mapPort(3, m_board->devicePath());
            m_fixture->start({file});
            click("UebernehmenBtn");
            if (run)
                click("UebertragenBtn");
            return;
        }
        if (exchange == Exchange::Send)
            fillLine();
        m_fixture->mapPort(3, QString::fromStdString(m_pty->slavePath()));
        m_fixture->start();
        auto *pages = control<QTabWidget>("PageControl1");
        switch (exchange) {
        case Exchange::Receive:
            pages->setCurrentIndex(1);
            m_feeder.start();
            click("EmpfangBtn");
            return;
        case Exchange::Calibration:
            pages->setCurrentIndex(2);
            click("CalBtn");
            return;
        case Exchange::Flush:
            pages->setCurrentIndex(1);
            QCOMPARE(::write(m_pty->masterFd(), "waiting", 7), ssize_t(7));
            QVERIFY(m_fixture->onLine([](brennwerk::ComLine &line) { line.awaitInput(1000); }));
            click("Button1");
            return;
        case Exchange::Export:
            pages->setCurrentIndex(1);
            QCOMPARE(::write(m_pty->masterFd(), "abc", 3), ssize_t(3));
            click("EmpfangBtn");
            QVERIFY(waitUntil([this] { return window().terminalPage().empfangsListe().size() == 3; }));
            click("EmpfangBtn");
            QVERIFY(m_fixture->waitForLine());
            return;
        case Exchange::Send:
            pages->setCurrentIndex(1);
            control<QLineEdit>("SendeTextEdit")->setMaxLength(longText);
            control<QLineEdit>("SendeTextEdit")->setText(QString(longText, 'x'));
            click("SendeTextBtn");
            return;
        case Exchange::Upload:
            return;
        }
    }

    // Fills the pseudo-terminal until it takes no more, as a board that
    // stopped reading leaves it. Should the window still wait on it after
    // three seconds, the line is read from then on, so that a failing test
    // ends.
    void fillLine()
    {
        const brennwerk::FileDescriptor writer(::open(m_pty->slavePath().c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK));
        QVERIFY(writer.valid());
        // A chunk refused may leave room for smaller ones, and the terminal
        // makes room a moment after it refused: filled until a round takes nothing.
        for (bool took = true; took; QTest::qWait(20)) {
            took = false;
            for (const QByteArray &chunk : {QByteArray(4096, 'f'), QByteArray(1, 'f')}) {
                while (::write(writer.get(), chunk.constData(), std::size_t(chunk.size())) > 0)
                    took = true;
                QCOMPARE(errno, EAGAIN);
            }
        }
        m_lineReadAtLast = false;
        m_lateReader = std::thread([this, master = m_pty->masterFd()] {
            for (int waited = 0; waited < 3000 && !m_lineReadAtLast; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            char bytes[4096];
            while (!m_lineReadAtLast) {
                pollfd readable{master, POLLIN, 0};
                if (::poll(&readable, 1, 10) > 0) {
                    [[maybe_unused]] const auto read = ::read(master, bytes, sizeof bytes);
                }
            }
        });
    }

    int progress(Exchange exchange) const
    {
        switch (exchange) {
        case Exchange::Upload:
            return control<QProgressBar>("ProgressBar1")->value();
        case Exchange::Receive:
            return int(window().terminalPage().empfangsListe().size());
        case Exchange::Calibration:
            return window().toolsPage().kalZaehler();
        default:
            return 0;
        }
    }

    // Opens a box that waits for its OK, the way a user or a hand-off does.
    void openBox(const QString &box)
    {
        if (box == "hand-off") {
            InstanceManager::ReceivedParam = "/nonexistent/gone.hex";
            InstanceManager::OnSecondInstance();
            return;
        }
        // Its page may be hidden: a change of page would end a receive run.
        control<QAbstractButton>(box)->click();
    }

    QTemporaryDir m_documents;
    std::unique_ptr<PseudoTerminal> m_pty;
    std::unique_ptr<BoardProcess> m_board;
    // Plays a board that sends without pause.
    QTimer m_feeder;
    std::atomic<bool> m_lineReadAtLast{true};
    std::thread m_lateReader;
};

QTEST_MAIN(TestLineThread)
#include "test_linethread.moc"
