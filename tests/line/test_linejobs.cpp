// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/line/linejob.h"
#include "gui/line/lineworker.h"
#include "serial/porttable.h"
#include "support/boardprocess.h"
#include "support/uploadprograms.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

// Runs one exchange at a time through a LineWorker against a simulated board process and checks
// how its LineJob ends. Each test first builds the worker with startWorker, then begins the
// exchange with start, which also connects the signals particular to that kind of job. What the
// job reports is gathered in a Heard on the test's own thread, and only while the event loop
// turns, so every wait is also what delivers the reports. The table-driven test compares the one
// result with its row, while the last test finishes the line in mid-exchange and expects silence.
enum class Exchange { Upload, Receive, Calibration, Send };

// What a job told, on the window's thread.
struct Heard {
    int results = 0;
    // Stays -1 until a result handler copies the job's code into it.
    int error = -1;
    QString errorText;
    // The -1 tells "no progress reported" from a progress of 0; the answered calibration is
    // checked against it.
    int processed = -1;
    int total = -1;
    int greetingFailures = 0;
    QString portFailure;
    int statuses = 0;
    int receivedBytes = 0;
    // Holds the number the latest probe signal carried, not a tally of signals.
    int probes = 0;
};

} // namespace

// Lets QFETCH and the data columns carry the enum through QVariant. It has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Exchange)

// Every exchange on the line ends with exactly one result, in KJob's
// shape: no error after a success, the kind's own failure with its words,
// KilledJobError once its kill ended it; and nothing comes after the line
// has finished.
class TestLineJobs : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_locks.isValid());
        m_board = std::make_unique<BoardProcess>();
    }

    void cleanup()
    {
        // The worker goes first because it was built on a reference to the port table, and the
        // board last because the worker's port is the board's device.
        m_worker.reset();
        m_ports.reset();
        m_board.reset();
    }

    void oneResult_data()
    {
        QTest::addColumn<QStringList>("board");
        QTest::addColumn<Exchange>("exchange");
        // Port 3 leads to the board; startWorker maps any other number to a path that does not
        // exist. Only uploads use this column.
        QTest::addColumn<int>("port");
        QTest::addColumn<QStringList>("program");
        QTest::addColumn<bool>("kill");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("errorText");

        const QStringList bootloader{"--role=bootloader"};
        const QStringList calibration{"--role=calibration"};
        const QStringList none;
        QTest::newRow("upload confirmed")
            << bootloader << Exchange::Upload << 3 << smallProgram << false << int(LineJob::NoError) << QString();
        QTest::newRow("upload to a bootloader that does not answer")
            << QStringList{"--role=bootloader", "--t1=released"} << Exchange::Upload << 3 << smallProgram << false
            << int(UploadJob::UploadFailedError) << "Bootloader antwortet nicht auf die Begrüßung";
        // Port 5 becomes /nonexistent/ttyS4, since the port lookup subtracts one, and that path
        // must appear in the expected words.
        QTest::newRow("upload on a port that does not open")
            << bootloader << Exchange::Upload << 5 << smallProgram << false << int(UploadJob::UploadFailedError)
            << "Schnittstelle kann nicht geöffnet werden: /nonexistent/ttyS4 gibt es nicht";
        // A kill row needs an exchange still running once its first progress arrives, hence the
        // full program here and not the small one.
        QTest::newRow("upload killed") << bootloader << Exchange::Upload << 3 << fullProgram << true
                                       << int(LineJob::KilledJobError) << "Übertragung abgebrochen";
        QTest::newRow("receive run killed")
            << QStringList{"--role=send", "--stream=100000", "--rate=1000"} << Exchange::Receive << 3 << none << true
            << int(LineJob::KilledJobError) << QString();
        QTest::newRow("calibration answered")
            << calibration << Exchange::Calibration << 3 << none << false << int(LineJob::NoError) << QString();
        QTest::newRow("calibration never answered")
            << QStringList{"--role=calibration", "--never"} << Exchange::Calibration << 3 << none << false
            << int(CalibrationJob::NotFoundError) << "Kein OSCCAL-Wert gefunden";
        QTest::newRow("calibration killed") << QStringList{"--role=calibration", "--never"} << Exchange::Calibration
                                            << 3 << none << true << int(LineJob::KilledJobError) << QString();
        // An empty board list makes startWorker run the echo board.
        QTest::newRow("send") << QStringList{} << Exchange::Send << 3 << none << false << int(LineJob::NoError)
                              << QString();
    }

    void oneResult()
    {
        QFETCH(QStringList, board);
        QFETCH(Exchange, exchange);
        QFETCH(int, port);
        QFETCH(QStringList, program);
        QFETCH(bool, kill);
        QFETCH(int, error);
        QFETCH(QString, errorText);
        startWorker(board);

        Heard heard;
        // Connecting after the start loses nothing: the reports come through this thread's event
        // loop, which first turns in the waits below.
        const std::shared_ptr<LineJob> job = start(exchange, port, program, heard);
        connect(job.get(), &LineJob::progressChanged, this, [&heard](int processed, int total) {
            heard.processed = processed;
            heard.total = total;
        });
        connect(job.get(), &LineJob::result, this, [&heard](LineJob *ended) {
            ++heard.results;
            heard.error = ended->error();
            heard.errorText = ended->errorText();
        });
        if (kill) {
            // Kills only an exchange known to be under way. Uploads and calibrations show it by
            // progress above 0, a receive run by its bytes, as either may leave the other count
            // untouched.
            QVERIFY(QTest::qWaitFor([&] { return heard.processed > 0 || heard.receivedBytes > 0; }, 10000));
            job->kill();
        }
        QVERIFY(QTest::qWaitFor([&] { return heard.results > 0; }, 10000));
        // Time for a second result that must not come.
        QTest::qWait(200);
        QCOMPARE(heard.results, 1);
        QCOMPARE(heard.error, error);
        QCOMPARE(heard.errorText, errorText);

        switch (exchange) {
        case Exchange::Upload:
            // Both failing uploads report one failed greeting, the silent bootloader as well as
            // the port that does not open. Only the latter names a port failure, with the same
            // words as the job's error text.
            QCOMPARE(heard.greetingFailures, error == UploadJob::UploadFailedError ? 1 : 0);
            QCOMPARE(heard.portFailure, port == 3 ? QString() : errorText);
            if (error == LineJob::NoError)
                QCOMPARE(std::pair(heard.processed, heard.total), std::pair(1, 1));
            break;
        case Exchange::Calibration:
            // The progress is the last probe without an answer, of 150.
            if (error == CalibrationJob::NotFoundError) {
                QCOMPARE(heard.probes, 150);
                QCOMPARE(std::pair(heard.processed, heard.total), std::pair(150, 150));
            } else if (error == LineJob::NoError) {
                // An answer to the first probe means one probe signal and no progress, so
                // processed is still at its initial -1.
                QCOMPARE(heard.probes, 1);
                QCOMPARE(heard.processed, -1);
            }
            break;
        case Exchange::Receive:
        case Exchange::Send:
            break;
        }
    }

    // Once the line has finished, a job whose run it ended tells nothing more.
    void nothingAfterTheLineFinished_data()
    {
        QTest::addColumn<QStringList>("board");
        QTest::addColumn<Exchange>("exchange");
        QTest::newRow("receive run") << QStringList{"--role=send", "--stream=100000", "--rate=1000"}
                                     << Exchange::Receive;
        QTest::newRow("upload") << QStringList{"--role=bootloader"} << Exchange::Upload;
    }
    void nothingAfterTheLineFinished()
    {
        QFETCH(QStringList, board);
        QFETCH(Exchange, exchange);
        startWorker(board);
        Heard heard;
        const std::shared_ptr<LineJob> job = start(exchange, 3, fullProgram, heard);
        int told = 0;
        connect(job.get(), &LineJob::progressChanged, this, [&told] { ++told; });
        connect(job.get(), &LineJob::result, this, [&told] { ++told; });
        // Uploads show they are running by a status, receive runs by bytes; finishing before
        // either would prove nothing.
        QVERIFY(QTest::qWaitFor([&] { return heard.statuses > 0 || heard.receivedBytes > 0; }, 10000));
        // Reports pile up for the window's thread, which does not look meanwhile.
        QThread::msleep(150);
        m_worker->finish();
        // Whatever was delivered up to here is allowed. Clearing the counts after finish() leaves
        // only reports that the event loop still brings during the next wait.
        told = 0;
        // Assigned in place because the handlers connected in start() hold a reference to this
        // very object.
        heard = {};
        QTest::qWait(200);
        QCOMPARE(told, 0);
        QCOMPARE(heard.statuses, 0);
        QCOMPARE(heard.receivedBytes, 0);
    }

private:
    void startWorker(const QStringList &board)
    {
        const bool noBoard = board.isEmpty();
        QVERIFY2(m_board->start(noBoard ? QStringList{"--role=echo"} : board), qPrintable(m_board->errorString()));
        const std::string device = m_board->devicePath().toStdString();
        // The lookup keeps its own copy of the path, as the table outlives this function.
        m_ports = std::make_unique<brennwerk::PortTable>(
            [device](int port) { return port == 3 ? device : "/nonexistent/ttyS" + std::to_string(port - 1); });
        m_ports->setLockFolders({m_locks.path().toStdString()});
        m_worker = std::make_unique<LineWorker>(*m_ports);
        // The line opens on port 3 even for the upload aimed at port 5, which passes its own port
        // to startUpload.
        m_worker->openPort(3);
    }

    // Connects the kind's own signals while the concrete job type is still known; callers get the
    // base class and connect progress and result themselves. Port and program matter to uploads
    // only.
    std::shared_ptr<LineJob> start(Exchange exchange, int port, const QStringList &program, Heard &heard)
    {
        switch (exchange) {
        case Exchange::Upload: {
            auto job = m_worker->startUpload(converted(program), brennwerk::TransferPace::Fixed, port);
            connect(job.get(), &UploadJob::greetingFailed, this, [&heard](const QString &portFailure) {
                ++heard.greetingFailures;
                heard.portFailure = portFailure;
            });
            connect(job.get(), &UploadJob::statusChanged, this, [&heard] { ++heard.statuses; });
            return job;
        }
        case Exchange::Receive: {
            auto job = m_worker->startReceive();
            connect(job.get(), &ReceiveJob::bytesReceived, this,
                    [&heard](const QByteArray &bytes) { heard.receivedBytes += int(bytes.size()); });
            return job;
        }
        case Exchange::Calibration: {
            auto job = m_worker->startCalibration();
            connect(job.get(), &CalibrationJob::probe, this, [&heard](int number) { heard.probes = number; });
            return job;
        }
        case Exchange::Send:
            return m_worker->send("abc");
        }
        // Not reached by the four enumerators, which all return above.
        return {};
    }

    // Shared by all rows and not reset in cleanup(). Declared first, it is destroyed last, after
    // the worker and the table that use the folder.
    QTemporaryDir m_locks;
    std::unique_ptr<BoardProcess> m_board;
    std::unique_ptr<brennwerk::PortTable> m_ports;
    std::unique_ptr<LineWorker> m_worker;
};

QTEST_GUILESS_MAIN(TestLineJobs)
#include "test_linejobs.moc"
