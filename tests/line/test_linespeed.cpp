// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/pseudoterminal.h"
#include "gui/line/linejob.h"
#include "gui/line/lineworker.h"
#include "serial/porttable.h"
#include "support/boardprocess.h"
#include "support/lineworkeraccess.h"
#include "support/uploadprograms.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>

namespace {

enum class Exchange { Upload, Calibration };
enum class During { Nothing, Kill, ChooseSpeed };

// A board of the bootloader's or the calibration firmware's that hears
// and answers only at 9600 Bd, as the real one does.
QStringList at9600(QStringList role)
{
    return role << QStringLiteral("--baud=9600") << QStringLiteral("--strict-baud");
}

} // namespace

Q_DECLARE_METATYPE(Exchange)
Q_DECLARE_METATYPE(During)

// The line's speed for the terminal: the request sets the device, every
// reopen keeps it, and the board's exchanges speak 9600 Bd and leave the
// line at the speed chosen, however they end.
class TestLineSpeed : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_locks.isValid()); }

    void cleanup()
    {
        m_worker.reset();
        m_ports.reset();
        m_board.reset();
    }

    void requestSetsTheDevice_data()
    {
        QTest::addColumn<int>("baud");
        for (const int baud : {1200, 2400, 4800, 14400, 19200, 38400, 57600, 115200})
            QTest::addRow("%d Bd", baud) << baud;
    }
    void requestSetsTheDevice()
    {
        QFETCH(int, baud);
        PseudoTerminal board;
        startWorker(board.slavePath());
        // Chosen before the port opens, it is the speed the port opens at.
        m_worker->setBaud(baud);
        m_worker->openPort(3);
        QVERIFY(lineHasRun());
        QCOMPARE(board.slaveBaud(), baud);

        m_worker->setBaud(9600);
        QVERIFY(lineHasRun());
        QCOMPARE(board.slaveBaud(), 9600);
        m_worker->setBaud(baud);
        m_worker->openPort(3);
        QVERIFY(lineHasRun());
        QCOMPARE(board.slaveBaud(), baud);

        // The buffer flush reopens the port, at the speed chosen.
        QCOMPARE(::write(board.masterFd(), "waiting", 7), 7);
        QVERIFY(QTest::qWaitFor([this] { return !onLine([](brennwerk::ComLine &line) { return line.pufferleer(); }); },
                                5000));
        m_worker->flush(3);
        QVERIFY(onLine([](brennwerk::ComLine &line) { return line.pufferleer(); }));
        QCOMPARE(board.slaveBaud(), baud);
    }

    // A rate the device refuses leaves the port at its speed, which is then
    // the chosen one, and the window is told once.
    void refusedSpeedKeepsThePortsOwn()
    {
        PseudoTerminal board;
        startWorker(board.slavePath());
        QList<QVariantList> refusals;
        connect(m_worker.get(), &LineWorker::speedRefused, this,
                [&refusals](const QString &device, int refused, int kept) {
                    refusals.append({device, refused, kept});
                });
        m_worker->setBaud(38400);
        m_worker->openPort(3);
        m_worker->setBaud(12345);
        // Its report comes before the end of the requests after it.
        QVERIFY(lineHasRun());
        QCOMPARE(refusals, (QList<QVariantList>{{QString::fromStdString(board.slavePath()), 12345, 38400}}));
        QCOMPARE(board.slaveBaud(), 38400);
        m_worker->openPort(3);
        QVERIFY(lineHasRun());
        QCOMPARE(board.slaveBaud(), 38400);
        QCOMPARE(refusals.size(), 1);
    }

    void boardExchangesSpeak9600_data()
    {
        QTest::addColumn<QStringList>("board");
        QTest::addColumn<Exchange>("exchange");
        QTest::addColumn<During>("during");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("after");

        const QStringList bootloader{"--role=bootloader"};
        const QStringList calibration{"--role=calibration"};
        QTest::newRow("upload confirmed")
            << at9600(bootloader) << Exchange::Upload << During::Nothing << int(LineJob::NoError) << 38400;
        QTest::newRow("upload to a bootloader that does not answer")
            << at9600({"--role=bootloader", "--t1=released"}) << Exchange::Upload << During::Nothing
            << int(UploadJob::UploadFailedError) << 38400;
        QTest::newRow("upload killed") << at9600(bootloader) << Exchange::Upload << During::Kill
                                       << int(LineJob::KilledJobError) << 38400;
        QTest::newRow("upload while another speed is chosen")
            << at9600(bootloader) << Exchange::Upload << During::ChooseSpeed << int(LineJob::NoError) << 57600;
        QTest::newRow("calibration answered")
            << at9600(calibration) << Exchange::Calibration << During::Nothing << int(LineJob::NoError) << 38400;
        QTest::newRow("calibration never answered")
            << at9600({"--role=calibration", "--never"}) << Exchange::Calibration << During::Nothing
            << int(CalibrationJob::NotFoundError) << 38400;
        QTest::newRow("calibration killed") << at9600({"--role=calibration", "--never"}) << Exchange::Calibration
                                            << During::Kill << int(LineJob::KilledJobError) << 38400;
        QTest::newRow("calibration while another speed is chosen")
            << at9600({"--role=calibration", "--answer-delay=300"}) << Exchange::Calibration << During::ChooseSpeed
            << int(LineJob::NoError) << 57600;
    }
    void boardExchangesSpeak9600()
    {
        QFETCH(QStringList, board);
        QFETCH(Exchange, exchange);
        QFETCH(During, during);
        QFETCH(int, error);
        QFETCH(int, after);
        m_board = std::make_unique<BoardProcess>();
        QVERIFY2(m_board->start(board), qPrintable(m_board->errorString()));
        startWorker(m_board->devicePath().toStdString());
        m_worker->setBaud(38400);
        m_worker->openPort(3);
        QCOMPARE(deviceBaud(), 38400);

        std::shared_ptr<LineJob> job;
        if (exchange == Exchange::Upload)
            job = m_worker->startUpload(converted(fullProgram), brennwerk::TransferPace::Fixed, 3);
        else
            job = m_worker->startCalibration();
        int results = 0;
        bool going = false;
        connect(job.get(), &LineJob::progressChanged, this, [&going] { going = true; });
        if (auto *upload = qobject_cast<UploadJob *>(job.get()))
            connect(upload, &UploadJob::statusChanged, this, [&going] { going = true; });
        connect(job.get(), &LineJob::result, this, [&results] { ++results; });
        if (during != During::Nothing) {
            // Under way: the upload confirms pages, the calibration probes,
            // which only a line at 9600 Bd lets them do.
            QVERIFY(QTest::qWaitFor([&] { return going || results > 0; }, 10000));
            QCOMPARE(results, 0);
            if (during == During::Kill)
                job->kill();
            else
                m_worker->setBaud(57600);
        }
        QVERIFY(QTest::qWaitFor([&] { return results > 0; }, 15000));
        QCOMPARE(job->error(), error);
        QCOMPARE(deviceBaud(), after);
    }

private:
    void startWorker(const std::string &device)
    {
        m_ports = std::make_unique<brennwerk::PortTable>(
            [device](int port) { return port == 3 ? device : "/nonexistent/ttyS" + std::to_string(port - 1); });
        m_ports->setLockFolders({m_locks.path().toStdString()});
        m_worker = std::make_unique<LineWorker>(*m_ports);
    }

    // Runs `request` on the line after every request made before; false
    // when it does not come back.
    bool onLine(const std::function<bool(brennwerk::ComLine &)> &request)
    {
        bool result = false;
        bool done = false;
        LineWorkerAccess::runOnLine(
            *m_worker, [&result, request](brennwerk::ComLine &line) { result = request(line); },
            [&done] { done = true; });
        return QTest::qWaitFor([&done] { return done; }, 10000) && result;
    }
    bool lineHasRun()
    {
        return onLine([](brennwerk::ComLine &) { return true; });
    }
    // The rate the open port's device runs at, as the system reports it.
    int deviceBaud()
    {
        int baud = 0;
        return onLine([&baud](brennwerk::ComLine &line) {
            baud = line.comNr() != 0 ? line.baud() : 0;
            return true;
        })
            ? baud
            : -1;
    }

    QTemporaryDir m_locks;
    std::unique_ptr<BoardProcess> m_board;
    std::unique_ptr<brennwerk::PortTable> m_ports;
    std::unique_ptr<LineWorker> m_worker;
};

QTEST_GUILESS_MAIN(TestLineSpeed)
#include "test_linespeed.moc"
