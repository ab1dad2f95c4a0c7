// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/line/linestate.h"
#include "gui/widgets/com.h"
#include "support/boardprocess.h"
#include "support/windowtestbase.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using State = brennwerk::ComLine::State;

// A port whose device goes while it is open, as when the adapter is pulled:
// here the board ends or hangs up its end of the pseudo-terminal.
class TestPortLoss : public WindowTestBase {
    Q_OBJECT
private slots:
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
        QCOMPARE(com()->state(), State::Open);

        QVERIFY(boardEnds ? board.stop() : board.command("hangup"));
        QTRY_COMPARE(com()->state(), State::Closed);
        QCOMPARE(QString::fromStdString(com()->caption()), QString("COM 3"));
        QCOMPARE(com()->palette().color(QPalette::Window), QColor(Qt::red));
        QCOMPARE(com()->toolTip(), link + " ist nicht mehr vorhanden");
        QCOMPARE(com()->comNr(), 0);

        BoardProcess again;
        QVERIFY2(again.start({"--link", link}), qPrintable(again.errorString()));
        chooseInList(2);
        QVERIFY(m_fixture->waitForLine());
        QCOMPARE(com()->state(), State::Open);
        QCOMPARE(com()->palette().color(QPalette::Window), QColor(Qt::green));
        QCOMPARE(com()->toolTip(), link);
        // The line works: the board echoes what it gets.
        int echoed = -1;
        QVERIFY(m_fixture->onLine([&echoed](brennwerk::ComLine &line) {
            line.sendeByte(0x5A);
            if (line.awaitInput(2000))
                echoed = line.leseByte();
        }));
        QCOMPARE(echoed, 0x5A);
    }

    // Choosing the open port again leaves it as it is, at the speed it has:
    // a reopen would put it back to the board's 9600 Bd.
    void choosingTheOpenPortAgain()
    {
        BoardProcess board;
        QVERIFY2(board.start({}), qPrintable(board.errorString()));
        m_fixture->rememberPort(3);
        m_fixture->mapPort(3, board.devicePath());
        m_fixture->start();
        QCOMPARE(baud(), 9600);
        QVERIFY(m_fixture->onLine([](brennwerk::ComLine &line) { line.setBaud(19200); }));
        chooseInList(2);
        QVERIFY(m_fixture->waitForLine());
        QCOMPARE(com()->state(), State::Open);
        QCOMPARE(baud(), 19200);
    }

    // An upload whose line goes mid-page ends at once with the cross and
    // the reason, no box, and the panel red with the reason.
    void uploadLosesItsPort_data()
    {
        QTest::addColumn<bool>("fast");
        QTest::newRow("fixed pace") << false;
        QTest::newRow("schnell=1") << true;
    }
    void uploadLosesItsPort()
    {
        QFETCH(bool, fast);
        BoardProcess board;
        QVERIFY2(board.start({"--role=bootloader", "--fault=hangup-after=20"}), qPrintable(board.errorString()));
        m_fixture->rememberPort(3);
        m_fixture->mapPort(3, board.devicePath());
        m_fixture->setSchnell(fast);
        m_fixture->start({BRENNWERK_TEST_DATA "/blink.hex"});
        click("UebernehmenBtn");
        auto *tick = control<QLabel>("Image1");
        auto *cross = control<QLabel>("Image2");
        QElapsedTimer sinceClick;
        qint64 ended = -1;
        const auto boxes = closingMessageBoxes([&] {
            sinceClick.start();
            click("UebertragenBtn");
            QVERIFY(waitUntil([&] { return tick->isVisible() || cross->isVisible(); }, 30000));
            ended = sinceClick.elapsed();
            QVERIFY(m_fixture->waitForLine());
        });
        // The board hangs up after the click, so the time since the click bounds the time since the hang-up.
        QVERIFY2(ended >= 0 && ended < 1000, qPrintable(QString::number(ended)));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
        QVERIFY(!tick->isVisible());
        QVERIFY(cross->isVisible());
        const QString reason = board.devicePath() + " ist nicht mehr vorhanden";
        QCOMPARE(cross->toolTip(), reason);
        QCOMPARE(com()->state(), State::Closed);
        QCOMPARE(com()->toolTip(), reason);
    }

    // A receive run goes on without its port until it is stopped.
    void receiveRunLosesItsPort()
    {
        BoardProcess board;
        QVERIFY2(board.start({}), qPrintable(board.errorString()));
        m_fixture->rememberPort(3);
        m_fixture->mapPort(3, board.devicePath());
        m_fixture->start();
        auto *receive = control<QPushButton>("EmpfangBtn");
        const auto boxes = closingMessageBoxes([&] {
            click("EmpfangBtn");
            QTest::qWait(300);
            QVERIFY(board.command("hangup"));
            QVERIFY(waitUntil([this] { return com()->state() == State::Closed; }, 5000));
            // The run reads on without its port.
            QTest::qWait(300);
            QCOMPARE(window().lineState().activity(), LineState::Activity::Receiving);
            QCOMPARE(receive->text(), QString("Empfang stoppen"));
            click("EmpfangBtn");
            QVERIFY(m_fixture->waitForLine());
        });
        QCOMPARE(com()->state(), State::Closed);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
        QCOMPARE(com()->toolTip(), board.devicePath() + " ist nicht mehr vorhanden");
        QCOMPARE(receive->text(), QString("Empfang starten"));
        QVERIFY(window().lineState().idle());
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
        QCOMPARE(lines.value(lines.size() - 1),
                 "brennwerk-upload: " + board.devicePath() + " ist nicht mehr vorhanden");
    }

private:
    // The line's speed as the line's thread reads it from the port; -1 when that does not happen.
    int baud() const
    {
        int value = -1;
        m_fixture->onLine([&value](brennwerk::ComLine &line) { value = line.baud(); });
        return value;
    }

    // Opens the selector's list and chooses item i as a user does.
    void chooseInList(int item)
    {
        auto *selector = control<QComboBox>("ComboBox1");
        selector->showPopup();
        QAbstractItemView *list = selector->view();
        list->setCurrentIndex(list->model()->index(item, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
    }
};

QTEST_MAIN(TestPortLoss)
#include "test_portloss.moc"
