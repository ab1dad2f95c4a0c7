/*
 * Checks TCom, the serial line control, against pseudo-terminals: TCom opens the slave end and the
 * test plays the board at the master end. Before each test init() builds two pseudo-terminals and
 * a port table whose function turns port numbers into device paths; a test then makes its TCom on
 * that table. What TCom sends is read back with readAll(), the speed it set with slaveSpeed(), and
 * replies are written straight to the master descriptor. Open ports, settings and clock belong to
 * the table, so two TCom objects on one table act on the same line.
 */
#include "com.h"
#include "pseudoterminal.h"

#include <QCoreApplication>
#include <QTest>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using State = brennwerk::ComLine::State;

namespace {

// The board's end of the line: bytes the program sent, bytes for it to read.
std::vector<int> readAll(int fd, int expected)
{
    std::vector<int> bytes;
    while (static_cast<int>(bytes.size()) < expected) {
        pollfd wait{fd, POLLIN, 0};
        // The 2000 ms start anew for each byte. When nothing comes in that time the bytes so far
        // are returned, and the caller's comparison fails with a short list.
        if (poll(&wait, 1, 2000) <= 0)
            break;
        unsigned char byte = 0;
        if (read(fd, &byte, 1) == 1)
            bytes.push_back(byte);
    }
    return bytes;
}

// On Linux tcgetattr() on the master end returns the settings of the slave end, so the speed can
// be read without opening the slave a second time, which an exclusively opened port would refuse.
speed_t slaveSpeed(const PseudoTerminal &pty)
{
    termios settings{};
    tcgetattr(pty.masterFd(), &settings);
    return cfgetospeed(&settings);
}

QColor panelColour(const TCom &com)
{
    return com.palette().color(QPalette::Window);
}

} // namespace

class TestCom : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_pty = std::make_unique<PseudoTerminal>();
        m_second = std::make_unique<PseudoTerminal>();
        // The function looks at m_pty and m_second when it is called, not when the table is made.
        // Ports other than 3 and 10 lead to a path that cannot be opened: port 5 gives
        // /nonexistent/ttyS4.
        m_ports = std::make_unique<brennwerk::PortTable>([this](int port) {
            if (port == 3)
                return m_pty->slavePath();
            if (port == 10)
                return m_second->slavePath();
            return std::string("/nonexistent/ttyS") + std::to_string(port - 1);
        });
    }

    void states()
    {
        TCom com(*m_ports);
        QCOMPARE(com.caption(), std::string("COM ?"));
        QCOMPARE(panelColour(com), QColor(Qt::white));
        QCOMPARE(com.comNr(), 0);

        QCOMPARE(com.oeffnen(3), 3);
        QCOMPARE(com.state(), State::Open);
        QCOMPARE(com.caption(), std::string("COM 3"));
        QCOMPARE(panelColour(com), QColor(0, 255, 0));
        QCOMPARE(com.toolTip().toStdString(), m_pty->slavePath());
        QCOMPARE(slaveSpeed(*m_pty), speed_t(B1200));

        // Closing keeps the caption of the last port but turns the panel red and makes comNr() 0
        // again. A second close changes nothing.
        com.schliessen();
        QCOMPARE(com.state(), State::Closed);
        QCOMPARE(com.caption(), std::string("COM 3"));
        QCOMPARE(panelColour(com), QColor(255, 0, 0));
        QCOMPARE(com.comNr(), 0);
        com.schliessen();
        QCOMPARE(com.state(), State::Closed);

        QCOMPARE(com.oeffnen(10), 10);
        QCOMPARE(com.caption(), std::string("COM 10"));
        com.schliessen();
    }

    void failedOpens_data()
    {
        QTest::addColumn<int>("port");
        QTest::newRow("no port") << 0;
        QTest::newRow("missing device") << 5;
        QTest::newRow("beyond the table") << 13;
        QTest::newRow("negative") << -1;
    }
    void failedOpens()
    {
        QFETCH(int, port);
        TCom com(*m_ports);
        QCOMPARE(com.oeffnen(port), 0);
        QCOMPARE(com.comNr(), 0);
        QCOMPARE(com.caption(), std::string("COM ?"));
        QCOMPARE(panelColour(com), QColor(255, 0, 0));
        // The tool tip has two uses: the device path after a successful open, the reason after a
        // failed one.
        QCOMPARE(com.toolTip().toStdString(), com.openFailureReason());
        // Nothing open: lines read -1, nothing waits, writes go nowhere.
        QCOMPARE(com.E1(), -1);
        QCOMPARE(com.SDA(), 0);
        QVERIFY(com.pufferleer());
        com.sendeString("AB");
        com.setA0(1);
    }

    void openIsExclusive()
    {
        TCom com(*m_ports);
        QCOMPARE(com.oeffnen(3), 3);
        // Reopening the open port itself closes and reopens it at 1200 Bd.
        com.setBaud(9600);
        QCOMPARE(com.baud(), 9600);
        QCOMPARE(com.oeffnen(3), 3);
        QCOMPARE(com.baud(), 1200);
        // Linux lets root open a terminal that is in exclusive mode, so the refusal can be checked
        // only as another user.
        if (geteuid() != 0) {
            const int other = ::open(m_pty->slavePath().c_str(), O_RDWR | O_NOCTTY);
            QCOMPARE(other, -1);
        }
        com.schliessen();
    }

    void bytesBothWays()
    {
        TCom com(*m_ports);
        com.oeffnen(3);
        com.setBaud(9600);
        QCOMPARE(slaveSpeed(*m_pty), speed_t(B9600));

        com.sendeString("AB");
        com.sendeString("");
        // 256 + 13 = 269 does not fit a byte; its low 8 bits, 13, go out. The empty string before
        // it adds nothing, so three bytes are expected.
        com.sendeByte(256 + 13);
        QCOMPARE(readAll(m_pty->masterFd(), 3), (std::vector<int>{0x41, 0x42, 13}));

        QVERIFY(com.pufferleer());
        // 0 and 255 are the ends of the byte range: 0 must not be taken for the end of a text, nor
        // 255 come back as -1.
        const unsigned char reply[] = {0, 255, 105};
        QCOMPARE(write(m_pty->masterFd(), reply, 3), ssize_t(3));
        QTRY_VERIFY(!com.pufferleer());
        QCOMPARE(com.leseByte(), 0);
        QCOMPARE(com.leseByte(), 255);
        QCOMPARE(com.leseByte(), 105);
        QVERIFY(com.pufferleer());

        // With a read time-out set, an empty read gives up after it.
        com.setReadtimeout(50);
        // The clock counts milliseconds. The bound of 45 leaves 5 ms of slack below the 50 ms set.
        const double before = com.zeit();
        com.leseByte();
        QVERIFY(com.zeit() - before >= 45);
        com.schliessen();
    }

    // The lines of one table share its ports, its settings record and its
    // clock; a byte one of them took, even one read ahead into the device's
    // buffer, is gone for the other.
    void linesShareTheirTable()
    {
        TCom first(*m_ports);
        TCom second(*m_ports);
        QCOMPARE(first.oeffnen(3), 3);
        // setComNr() joins the second object to port 3, which the first has opened. The three
        // bytes are then taken in turn: 7 by the first, 8 by the second, 9 by the first.
        second.setComNr(3);
        const unsigned char bytes[] = {7, 8, 9};
        QCOMPARE(write(m_pty->masterFd(), bytes, 3), ssize_t(3));
        QTRY_VERIFY(!first.pufferleer());
        QCOMPARE(first.leseByte(), 7);
        QVERIFY(!second.pufferleer());
        QCOMPARE(second.leseByte(), 8);
        QCOMPARE(first.leseByte(), 9);
        QVERIFY(first.pufferleer() && second.pufferleer());

        second.setBaud(19200);
        QCOMPARE(first.baud(), 19200);
        // After this wait the clock stands at 20 ms or more. The restart through the second object
        // must bring the first one's reading below 20 again.
        first.warte(20);
        second.startUhr();
        QVERIFY(first.zeit() < 20);
        first.schliessen();
        QVERIFY(second.pufferleer());
    }

    // The wait for input ends as a byte comes, and not before its time
    // when none does; warte never ends early.
    void waits()
    {
        TCom com(*m_ports);
        // Closed comes first, since the port opened in the second round stays open for the byte
        // sent after the loop. Without a port awaitInput() must still use up its 15 ms.
        for (const bool open : {false, true}) {
            if (open)
                com.oeffnen(3);
            const double start = com.zeit();
            QVERIFY(!com.awaitInput(15));
            QVERIFY(com.zeit() - start >= 15);
        }
        const unsigned char byte = 42;
        QCOMPARE(write(m_pty->masterFd(), &byte, 1), ssize_t(1));
        const double start = com.zeit();
        QVERIFY(com.awaitInput(5000));
        // 1000 ms lies far below the 5000 ms allowed, so passing shows that the byte ended the
        // wait and not the time-out.
        QVERIFY(com.zeit() - start < 1000);
        QCOMPARE(com.leseByte(), 42);
        for (const double gap : {0.5, 2.0, 10.0}) {
            const double before = com.zeit();
            com.warte(gap);
            QVERIFY(com.zeit() - before >= gap);
        }
        com.schliessen();
    }

    void reopenDropsWaitingBytes()
    {
        TCom com(*m_ports);
        com.oeffnen(3);
        const unsigned char stale[] = {1, 2, 3};
        QCOMPARE(write(m_pty->masterFd(), stale, 3), ssize_t(3));
        // The bytes must have reached TCom's end before it closes; otherwise the last check would
        // prove nothing about old bytes.
        QTRY_VERIFY(!com.pufferleer());
        com.schliessen();
        com.oeffnen(3);
        QVERIFY(com.pufferleer());
        com.schliessen();
    }

    void settingsReadBack_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("readBack");
        // A pseudo-terminal always keeps 8 data bits without parity, so
        // those two go through the shared record alone.
        QTest::addColumn<bool>("throughPort");
        QTest::newRow("stop bits 1") << "stopBits" << 1 << 0 << true;
        QTest::newRow("stop bits 3") << "stopBits" << 3 << 2 << true;
        QTest::newRow("parity 7") << "parity" << 7 << 2 << false;
        QTest::newRow("parity 1") << "parity" << 1 << 1 << false;
        QTest::newRow("bits 264") << "bits" << 264 << 8 << true;
        QTest::newRow("bits 7") << "bits" << 7 << 7 << false;
        QTest::newRow("baud 19200") << "baud" << 19200 << 19200 << true;
    }
    void settingsReadBack()
    {
        QFETCH(QString, setting);
        QFETCH(int, written);
        QFETCH(int, readBack);
        QFETCH(bool, throughPort);
        // Rows with throughPort set run once on the open port and once closed; the others run
        // closed both times.
        for (const bool open : {throughPort, false}) {
            TCom com(*m_ports);
            if (open)
                QCOMPARE(com.oeffnen(3), 3);
            if (setting == "stopBits") {
                com.setStopBits(written);
                QCOMPARE(com.stopBits(), readBack);
            } else if (setting == "parity") {
                com.setParity(written);
                QCOMPARE(com.parity(), readBack);
            } else if (setting == "bits") {
                com.setBits(written);
                QCOMPARE(com.bits(), readBack);
            } else {
                com.setBaud(written);
                QCOMPARE(com.baud(), readBack);
            }
            com.schliessen();
        }
    }

    void rateTheLineCannotTakeIsRefused()
    {
        TCom com(*m_ports);
        com.oeffnen(3);
        com.setBaud(9600);
        // 12345 is no standard rate; the terminal must stay at the 9600 set before rather than
        // change to some other speed.
        com.setBaud(12345);
        QCOMPARE(slaveSpeed(*m_pty), speed_t(B9600));
        com.schliessen();
    }

    void clock()
    {
        TCom com(*m_ports);
        const double start = com.zeit();
        com.warte(5);
        QVERIFY(com.zeit() - start >= 5);
        const double before = com.zeit();
        com.warte(0);
        com.warte(-3);
        QVERIFY(com.zeit() - before < 5);
        QVERIFY(com.zeit() >= before);
    }

    void messageHook()
    {
        TCom com(*m_ports);
        int changes = 0;
        com.setOnChangeE1([&changes, &com](TCom *sender) {
            QCOMPARE(sender, &com);
            ++changes;
        });
        QObject receiver;
        // The event is sent to a plain QObject that knows nothing of com, so the hook has to
        // notice events on their way to other receivers. sendPostedEvents() delivers it before the
        // count is checked.
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::Type(5100)));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(changes, 1);

        com.setMyMsg(-1);
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::Type(5100)));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(changes, 1);
    }

    void paintedCaptionFollowsHeight()
    {
        TCom com(*m_ports);
        com.resize(81, 27);
        com.show();
        QTRY_COMPARE(com.font().pointSize(), 13);
        QVERIFY(com.font().bold());
    }

private:
    std::unique_ptr<brennwerk::PortTable> m_ports;
    std::unique_ptr<PseudoTerminal> m_pty;
    std::unique_ptr<PseudoTerminal> m_second;
};

QTEST_MAIN(TestCom)
#include "test_com.moc"
