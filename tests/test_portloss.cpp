#include "boardprocess.h"
#include "com.h"
#include "support/windowfixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using State = brennwerk::ComLine::State;

// A port whose device goes while it is open, as when the adapter is pulled:
// here the board ends or hangs up its end of the pseudo-terminal.
class TestPortLoss : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fixture = std::make_unique<WindowFixture>(); }
    void cleanup() { m_fixture.reset(); }

    // Nothing reads from the port, yet the panel turns red with the reason;
    // once a board is back behind the same name, choosing the number opens it.
    void panelShowsLostPort_data()
    {
        QTest::addColumn<bool>("boardEnds");
        QTest::newRow("board ends") << true;
        QTest::newRow("board hangs up and runs on") << false;
    }
    void panelShowsLostPort()
    {
        QFETCH(bool, boardEnds);
        const QString link = m_fixture->filePath("usb-adapter");
        BoardProcess board;
        QVERIFY2(board.start({"--link", link}), qPrintable(board.errorString()));
        m_fixture->rememberPort(3);
        m_fixture->mapPort(3, link);
        m_fixture->start();
        TCom *com = m_fixture->com();
        QCOMPARE(com->state(), State::Open);

        QVERIFY(boardEnds ? board.stop() : board.command("hangup"));
        QTRY_COMPARE(com->state(), State::Closed);
        QCOMPARE(QString::fromStdString(com->caption()), QString("COM 3"));
        QCOMPARE(com->palette().color(QPalette::Window), QColor(Qt::red));
        QCOMPARE(com->toolTip(), link + " ist nicht mehr vorhanden");
        QCOMPARE(com->comNr(), 0);

        BoardProcess again;
        QVERIFY2(again.start({"--link", link}), qPrintable(again.errorString()));
        chooseInList(2);
        QCOMPARE(com->state(), State::Open);
        QCOMPARE(com->palette().color(QPalette::Window), QColor(Qt::green));
        QCOMPARE(com->toolTip(), link);
        // The line works: the board echoes what it gets.
        com->setBaud(9600);
        com->sendeByte(0x5A);
        QVERIFY(com->awaitInput(2000));
        QCOMPARE(com->leseByte(), 0x5A);
    }

    // Choosing the open port again leaves it as it is, at the speed it has.
    void choosingTheOpenPortAgain()
    {
        BoardProcess board;
        QVERIFY2(board.start({}), qPrintable(board.errorString()));
        m_fixture->rememberPort(3);
        m_fixture->mapPort(3, board.devicePath());
        m_fixture->start();
        QCOMPARE(m_fixture->com()->baud(), 9600);
        chooseInList(2);
        QCOMPARE(m_fixture->com()->state(), State::Open);
        QCOMPARE(m_fixture->com()->baud(), 9600);
    }

    // An upload whose line goes mid-page ends with the cross, no box, and
    // the panel red with the reason.
    void uploadLosesItsPort()
    {
        BoardProcess board;
        QVERIFY2(board.start({"--role=bootloader", "--fault=hangup-after=20"}), qPrintable(board.errorString()));
        m_fixture->rememberPort(3);
        m_fixture->mapPort(3, board.devicePath());
        m_fixture->start({BRENNWERK_TEST_DATA "/blink.hex"});
        m_fixture->click("UebernehmenBtn");
        const auto boxes = closingMessageBoxes([this] { m_fixture->click("UebertragenBtn"); });
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
        QVERIFY(!m_fixture->control<QLabel>("Image1")->isVisible());
        QVERIFY(m_fixture->control<QLabel>("Image2")->isVisible());
        QCOMPARE(m_fixture->com()->state(), State::Closed);
        QCOMPARE(m_fixture->com()->toolTip(), board.devicePath() + " ist nicht mehr vorhanden");
    }

    // A receive run goes on without its port until it is stopped.
    void receiveRunLosesItsPort()
    {
        BoardProcess board;
        QVERIFY2(board.start({}), qPrintable(board.errorString()));
        m_fixture->rememberPort(3);
        m_fixture->mapPort(3, board.devicePath());
        m_fixture->start();
        TCom *com = m_fixture->com();
        QTimer::singleShot(300, com, [&board] { QVERIFY(board.command("hangup")); });
        // The run reads on; it is stopped once the panel shows the loss, or after 5 s.
        QTimer watch;
        watch.setInterval(20);
        QDeadlineTimer limit(5000);
        connect(&watch, &QTimer::timeout, com, [&] {
            if (com->state() == State::Closed || limit.hasExpired()) {
                watch.stop();
                m_fixture->click("EmpfangBtn");
            }
        });
        watch.start();
        const auto boxes = closingMessageBoxes([this] { m_fixture->click("EmpfangBtn"); });
        QCOMPARE(com->state(), State::Closed);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
        QCOMPARE(com->toolTip(), board.devicePath() + " ist nicht mehr vorhanden");
        QCOMPARE(m_fixture->control<QPushButton>("EmpfangBtn")->text(), QString("Empfang starten"));
    }

    // brennwerk-upload names the lost port and exits as for a port that failed.
    void commandLineLosesItsPort()
    {
        BoardProcess board;
        QVERIFY2(board.start({"--role=bootloader", "--fault=hangup-after=20"}), qPrintable(board.errorString()));
        QProcess upload;
        upload.start(QStringLiteral(BRENNWERK_BINARY_DIR "/tools/upload/brennwerk-upload"),
                     {BRENNWERK_TEST_DATA "/blink.hex", board.devicePath()});
        QVERIFY(upload.waitForFinished(60000));
        const QStringList lines = QString::fromUtf8(upload.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(upload.exitCode(), 4);
        QCOMPARE(lines.value(lines.size() - 1), "brennwerk-upload: " + board.devicePath() + " ist nicht mehr vorhanden");
    }

private:
    // Opens the selector's list and chooses item i as a user does.
    void chooseInList(int item)
    {
        auto *selector = m_fixture->control<QComboBox>("ComboBox1");
        selector->showPopup();
        QAbstractItemView *list = selector->view();
        list->setCurrentIndex(list->model()->index(item, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
    }

    std::unique_ptr<WindowFixture> m_fixture;
};

QTEST_MAIN(TestPortLoss)
#include "test_portloss.moc"
