// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/pseudoterminal.h"
#include "gui/widgets/com.h"
#include "serial/linewake.h"
#include "serial/porttable.h"

#include <QImage>
#include <QTest>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using State = brennwerk::ComLine::State;

// Lets State travel in a QVariant, which the State column of panelShowsThePort_data() and its
// QFETCH need. The macro belongs at global scope, so it stands before the unnamed namespace.
Q_DECLARE_METATYPE(State)

namespace {

// The board's end of the line: bytes the program sent, bytes for it to read.
std::vector<int> readAll(int fd, int expected)
{
    // The result may be shorter than expected: the 2 s limit starts anew for each byte, and when
    // it runs out the bytes so far are returned. The caller's comparison then fails instead of the
    // test hanging.
    std::vector<int> bytes;
    while (static_cast<int>(bytes.size()) < expected) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 2000) <= 0)
            break;
        // One byte per read, so that nothing beyond the expected count is taken from the terminal.
        unsigned char byte = 0;
        if (read(fd, &byte, 1) == 1)
            bytes.push_back(byte);
    }
    return bytes;
}

// Both ends of a pseudo-terminal share one set of terminal settings, so asking the master shows
// the speed that the line set on the slave.
speed_t slaveSpeed(const PseudoTerminal &pty)
{
    termios settings{};
    tcgetattr(pty.masterFd(), &settings);
    return cfgetospeed(&settings);
}

// Read from the palette, not from painted pixels. The same colour serves inkOf() as the background
// to tell the text from.
QColor panelColour(const TCom &com)
{
    return com.palette().color(QPalette::Window);
}

// Where the text lies within area: the box of the pixels nearer the text's
// colour than the background's.
QRect inkOf(const QImage &image, const QRect &area, const QColor &background, const QColor &text)
{
    // Sum of the differences in the three channels, 0 for equal colours up to 765. With black text
    // on lime, a smoothed pixel of (0, 100, 0) is 100 from the text and 155 from the background,
    // so it counts as ink; a tie does not.
    const auto distance = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    // Starts as a null rectangle, which a union ignores, so the first ink pixel alone sets the
    // box. It stays null if no pixel is near enough to the text's colour.
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (distance(pixel, text) < distance(pixel, background))
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// A line that keeps what it reported: the worker shows the panel exactly these.
class RecordingLine : public brennwerk::ComLine {
public:
    using ComLine::ComLine;
    // One entry per call of stateChanged(), in order, so a test can check the number of reports as
    // well as their content.
    std::vector<std::pair<State, std::string>> reports;

protected:
    // Copies state and caption at the moment of the call, so both must already be up to date when
    // the line reports.
    void stateChanged() override { reports.emplace_back(state(), caption()); }
};

} // namespace

// The line (ComLine) on pseudo-terminals, and the panel (TCom) that shows
// what the line's thread reports of it.
class TestCom : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row, so bytes, settings and open
    // ports of one run can't reach the next.
    void init()
    {
        m_pty = std::make_unique<PseudoTerminal>();
        m_second = std::make_unique<PseudoTerminal>();
        // Ports 3 and 10 lead to the two terminals, every other number to a path that can't be
        // opened: port 5 gives /nonexistent/ttyS4. The function reads the members when it is
        // called, so it finds the terminals of the current run.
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
        RecordingLine line(*m_ports);
        // A line that was never opened has its own state, apart from Closed, and reports nothing
        // of it: the list compared at the end begins with Open.
        QCOMPARE(line.state(), State::New);
        QCOMPARE(line.caption(), std::string("COM ?"));
        QCOMPARE(line.comNr(), 0);

        QCOMPARE(line.oeffnen(3), 3);
        QCOMPARE(line.state(), State::Open);
        QCOMPARE(line.caption(), std::string("COM 3"));
        QCOMPARE(line.comNr(), 3);
        QCOMPARE(line.triedDevice(), m_pty->slavePath());
        QCOMPARE(line.openFailureReason(), std::string());
        // 1200 Bd is the speed that opening sets without any call of setBaud().
        QCOMPARE(slaveSpeed(*m_pty), speed_t(B1200));

        line.schliessen();
        QCOMPARE(line.state(), State::Closed);
        // The caption keeps the port's name after closing, while comNr() falls back to 0. Whoever
        // wants to know whether a port is open can't go by the caption.
        QCOMPARE(line.caption(), std::string("COM 3"));
        QCOMPARE(line.comNr(), 0);
        QCOMPARE(line.openFailureReason(), std::string());
        // Closing a closed line changes nothing, and says nothing.
        line.schliessen();
        QCOMPARE(line.state(), State::Closed);

        QCOMPARE(line.oeffnen(10), 10);
        QCOMPARE(line.caption(), std::string("COM 10"));
        line.schliessen();
        // Three closings but only two Closed entries, since the second schliessen() in a row must
        // not report.
        const std::vector<std::pair<State, std::string>> expected{
            {State::Open, "COM 3"}, {State::Closed, "COM 3"}, {State::Open, "COM 10"}, {State::Closed, "COM 10"}};
        QVERIFY(line.reports == expected);
    }

    void failedOpens_data()
    {
        // Each row gives the port asked for, the device the line says it tried, and the German
        // reason it shows.
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no port") << 0 << ""
                                 << "keine Schnittstelle";
        QTest::newRow("missing device") << 5 << "/nonexistent/ttyS4"
                                        << "/nonexistent/ttyS4 gibt es nicht";
        // The function from init() would name /nonexistent/ttyS12 for 13, yet no device may be
        // reported as tried: a number outside the table is refused like 0 and -1.
        QTest::newRow("beyond the table") << 13 << ""
                                          << "keine Schnittstelle";
        QTest::newRow("negative") << -1 << ""
                                  << "keine Schnittstelle";
    }
    void failedOpens()
    {
        QFETCH(int, port);
        QFETCH(QString, device);
        QFETCH(QString, reason);
        RecordingLine line(*m_ports);
        // oeffnen() returns the port on success and 0 on failure, so 0 can't be a valid port
        // number.
        QCOMPARE(line.oeffnen(port), 0);
        QCOMPARE(line.state(), State::OpenFailed);
        QCOMPARE(line.comNr(), 0);
        QCOMPARE(line.caption(), std::string("COM ?"));
        QCOMPARE(QString::fromStdString(line.triedDevice()), device);
        QCOMPARE(QString::fromStdString(line.openFailureReason()), reason);
        // A failed opening is reported once, without an Open or Closed before it.
        QCOMPARE(line.reports.size(), std::size_t(1));
        // Nothing open: lines read -1, nothing waits, writes go nowhere.
        QCOMPARE(line.E1(), -1);
        QVERIFY(line.pufferleer());
        line.sendeString("AB");
        line.setA0(1);

        // A later open that works forgets the failure.
        QCOMPARE(line.oeffnen(3), 3);
        QCOMPARE(line.openFailureReason(), std::string());
        line.schliessen();
    }

    void openIsExclusive()
    {
        brennwerk::ComLine line(*m_ports);
        QCOMPARE(line.oeffnen(3), 3);
        // Reopening the open port itself closes and reopens it at 1200 Bd.
        line.setBaud(9600);
        QCOMPARE(line.baud(), 9600);
        QCOMPARE(line.oeffnen(3), 3);
        QCOMPARE(line.baud(), 1200);
        // Root may open a terminal that is held exclusively, so the refusal can only be checked as
        // another user.
        if (geteuid() != 0) {
            // O_NOCTTY keeps the terminal from becoming the test's controlling terminal should the
            // opening succeed after all.
            const int other = ::open(m_pty->slavePath().c_str(), O_RDWR | O_NOCTTY);
            QCOMPARE(other, -1);
        }
        line.schliessen();
    }

    void bytesBothWays()
    {
        brennwerk::ComLine line(*m_ports);
        line.oeffnen(3);
        line.setBaud(9600);
        QCOMPARE(slaveSpeed(*m_pty), speed_t(B9600));

        line.sendeString("AB");
        line.sendeString("");
        // Only the low byte goes out: 269 is sent as 13. With nothing sent for the empty string,
        // the board gets exactly three bytes.
        line.sendeByte(256 + 13);
        QCOMPARE(readAll(m_pty->masterFd(), 3), (std::vector<int>{0x41, 0x42, 13}));

        QVERIFY(line.pufferleer());
        // 0 and 255 are the values most easily lost: 0 must not pass for "nothing there", and 255
        // must come back as 255 and not as the -1 of a closed line.
        const unsigned char reply[] = {0, 255, 105};
        QCOMPARE(write(m_pty->masterFd(), reply, 3), ssize_t(3));
        // The bytes need a moment to cross the pseudo-terminal, so the check is repeated until
        // they are there.
        QTRY_VERIFY(!line.pufferleer());
        QCOMPARE(line.leseByte(), 0);
        QCOMPARE(line.leseByte(), 255);
        QCOMPARE(line.leseByte(), 105);
        QVERIFY(line.pufferleer());

        // With a read time-out set, an empty read gives up after it.
        line.setReadtimeout(50);
        const double before = line.zeit();
        line.leseByte();
        // 5 ms of tolerance below the time-out of 50 ms; only giving up too early fails here, not
        // giving up late.
        QVERIFY(line.zeit() - before >= 45);
        line.schliessen();
    }

    // The lines of one table share its ports, its settings record and its
    // clock; a byte one of them took, even one read ahead into the device's
    // buffer, is gone for the other.
    void linesShareTheirTable()
    {
        brennwerk::ComLine first(*m_ports);
        brennwerk::ComLine second(*m_ports);
        QCOMPARE(first.oeffnen(3), 3);
        // The second line never opens anything. Choosing number 3 is enough to use the port that
        // the first one opened in the shared table.
        second.setComNr(3);
        const unsigned char bytes[] = {7, 8, 9};
        QCOMPARE(write(m_pty->masterFd(), bytes, 3), ssize_t(3));
        QTRY_VERIFY(!first.pufferleer());
        // The reads alternate on purpose: 7 and 9 go to the first line, 8 to the second. A buffer
        // kept per line would hand out bytes twice or out of order.
        QCOMPARE(first.leseByte(), 7);
        QVERIFY(!second.pufferleer());
        QCOMPARE(second.leseByte(), 8);
        QCOMPARE(first.leseByte(), 9);
        QVERIFY(first.pufferleer() && second.pufferleer());

        second.setBaud(19200);
        QCOMPARE(first.baud(), 19200);
        // At least 20 ms are on the clock after this, so the reading below 20 proves that the
        // second line's startUhr() reset the first line's clock too.
        first.warte(20);
        second.startUhr();
        QVERIFY(first.zeit() < 20);
        first.schliessen();
        // With the port closed by the first line, the second has nothing to read either and
        // answers as a line without a port.
        QVERIFY(second.pufferleer());
    }

    // The wait for input ends as a byte comes, and not before its time
    // when none does; warte never ends early.
    void waits()
    {
        brennwerk::ComLine line(*m_ports);
        // First without a port, then on the open one: awaitInput() has to use up its time in both
        // cases, so a loop around it can't spin when no port is open.
        for (const bool open : {false, true}) {
            if (open)
                line.oeffnen(3);
            const double start = line.zeit();
            QVERIFY(!line.awaitInput(15));
            QVERIFY(line.zeit() - start >= 15);
        }
        const unsigned char byte = 42;
        QCOMPARE(write(m_pty->masterFd(), &byte, 1), ssize_t(1));
        const double start = line.zeit();
        QVERIFY(line.awaitInput(5000));
        // The limit of 1000 ms is far below the 5000 allowed, so a busy machine passes but a wait
        // that sleeps its full time does not.
        QVERIFY(line.zeit() - start < 1000);
        QCOMPARE(line.leseByte(), 42);
        // Gaps below, near and above a few milliseconds; 0.5 would show a wait that cuts fractions
        // down to whole milliseconds.
        for (const double gap : {0.5, 2.0, 10.0}) {
            const double before = line.zeit();
            line.warte(gap);
            QVERIFY(line.zeit() - before >= gap);
        }
        line.schliessen();
    }

    // A request for the line's thread wakes it from its wait for input, on
    // the device or without one; a wake left unset lets it sleep its time.
    void wakeEndsTheWait_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("woken");
        QTest::newRow("no port, woken") << false << true;
        QTest::newRow("no port, not woken") << false << false;
        QTest::newRow("open, woken") << true << true;
        QTest::newRow("open, not woken") << true << false;
    }
    void wakeEndsTheWait()
    {
        QFETCH(bool, open);
        QFETCH(bool, woken);
        brennwerk::ComLine line(*m_ports);
        if (open)
            QCOMPARE(line.oeffnen(3), 3);
        brennwerk::LineWake wake;
        // The woken wait may take long, but must end before half of 5000 ms although the wake
        // comes after about 50. The other has to last its full 200 ms, kept short as it is always
        // slept through.
        const double limit = woken ? 5000 : 200;
        std::thread waker;
        if (woken) {
            waker = std::thread([&wake] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                wake.wake();
            });
        }
        const double start = line.zeit();
        const bool input = line.awaitInput(limit, &wake);
        const double waited = line.zeit() - start;
        // Joined before the first check that can leave the function: destroying a thread that is
        // still joinable ends the program, and the thread uses the local wake.
        if (waker.joinable())
            waker.join();
        // Being woken is not input, so the result is false in all four rows. The caller learns of
        // the wake from woken(), which is still set after the wait.
        QVERIFY(!input);
        if (woken)
            QVERIFY2(waited < limit / 2, qPrintable(QString::number(waited)));
        else
            QVERIFY2(waited >= limit, qPrintable(QString::number(waited)));
        QCOMPARE(wake.woken(), woken);
        line.schliessen();
    }

    // Flow control another program left on would hold the board's bytes back.
    void flowControlLeftOnIsOff()
    {
        termios settings{};
        QCOMPARE(tcgetattr(m_pty->masterFd(), &settings), 0);
        settings.c_cflag |= CRTSCTS;
        settings.c_iflag |= IXON | IXOFF | IXANY;
        // Set through the master before the line opens the slave, so the line finds the flags as
        // left behind by somebody else.
        QCOMPARE(tcsetattr(m_pty->masterFd(), TCSANOW, &settings), 0);
        brennwerk::ComLine line(*m_ports);
        QCOMPARE(line.oeffnen(3), 3);
        // Read afresh into the same record, since the values from before the opening still have
        // the flags set.
        QCOMPARE(tcgetattr(m_pty->masterFd(), &settings), 0);
        QCOMPARE(settings.c_cflag & CRTSCTS, tcflag_t(0));
        QCOMPARE(settings.c_iflag & (IXON | IXOFF | IXANY), tcflag_t(0));
        line.schliessen();
    }

    void reopenDropsWaitingBytes()
    {
        brennwerk::ComLine line(*m_ports);
        line.oeffnen(3);
        const unsigned char stale[] = {1, 2, 3};
        QCOMPARE(write(m_pty->masterFd(), stale, 3), ssize_t(3));
        // Waits until the bytes have really arrived. Without this, the buffer could be empty after
        // reopening just because they were still on their way.
        QTRY_VERIFY(!line.pufferleer());
        line.schliessen();
        line.oeffnen(3);
        QVERIFY(line.pufferleer());
        line.schliessen();
    }

    void settingsReadBack_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("readBack");
        // A pseudo-terminal always keeps 8 data bits without parity, so
        // those two go through the shared record alone.
        QTest::addColumn<bool>("throughPort");
        // Values outside a setting's range are mapped, not refused, and some read back
        // differently: stop bits 1 as 0 and 3 as 2, parity 7 as 2, and bits 264 as 8, its low
        // byte.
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
        // Rows with throughPort set run once on the open port and once without; the others run
        // twice without one. The result must be the same either way.
        for (const bool open : {throughPort, false}) {
            brennwerk::ComLine line(*m_ports);
            if (open)
                QCOMPARE(line.oeffnen(3), 3);
            if (setting == "stopBits") {
                line.setStopBits(written);
                QCOMPARE(line.stopBits(), readBack);
            } else if (setting == "parity") {
                line.setParity(written);
                QCOMPARE(line.parity(), readBack);
            } else if (setting == "bits") {
                line.setBits(written);
                QCOMPARE(line.bits(), readBack);
            } else {
                line.setBaud(written);
                QCOMPARE(line.baud(), readBack);
            }
            line.schliessen();
        }
    }

    void rateTheLineCannotTakeIsRefused()
    {
        brennwerk::ComLine line(*m_ports);
        line.oeffnen(3);
        line.setBaud(9600);
        // 12345 is not among the standard terminal speeds. The device must keep the 9600 set
        // before, not fall back to another rate.
        line.setBaud(12345);
        QCOMPARE(slaveSpeed(*m_pty), speed_t(B9600));
        line.schliessen();
    }

    void clock()
    {
        brennwerk::ComLine line(*m_ports);
        const double start = line.zeit();
        line.warte(5);
        QVERIFY(line.zeit() - start >= 5);
        const double before = line.zeit();
        // Zero and negative times return at once. The bound of 5 ms leaves room for the calls
        // themselves.
        line.warte(0);
        line.warte(-3);
        QVERIFY(line.zeit() - before < 5);
        QVERIFY(line.zeit() >= before);
    }

    // The panel shows the port as reported: its colour by the state, the
    // reason (why it failed or went, else the device) as its tooltip, the
    // caption where there is none.
    void panelShowsThePort_data()
    {
        // False leaves the panel as constructed, without any showPort(), so the row checks the
        // defaults of TCom itself.
        QTest::addColumn<bool>("reported");
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("comNr");
        QTest::addColumn<QColor>("colour");
        const QColor white(255, 255, 255), lime(0, 255, 0), red(255, 0, 0);
        QTest::newRow("as made") << false << State::New << "COM ?"
                                 << "" << 0 << white;
        QTest::newRow("new, reported") << true << State::New << "COM ?"
                                       << "" << 0 << white;
        QTest::newRow("open") << true << State::Open << "COM 3"
                              << "/dev/pts/7" << 3 << lime;
        QTest::newRow("open, no device named") << true << State::Open << "COM 3"
                                               << "" << 3 << lime;
        QTest::newRow("open failed") << true << State::OpenFailed << "COM ?"
                                     << "/nonexistent/ttyS4 gibt es nicht" << 0 << red;
        // Closed and failed ports share the colour red; caption and tooltip tell them apart. As
        // with the line, the caption names the port while comNr is 0.
        QTest::newRow("closed") << true << State::Closed << "COM 3"
                                << "/dev/pts/7" << 0 << red;
        QTest::newRow("lost") << true << State::Closed << "COM 10"
                              << "/dev/pts/7 ist nicht mehr vorhanden" << 0 << red;
    }
    void panelShowsThePort()
    {
        QFETCH(bool, reported);
        QFETCH(State, state);
        QFETCH(QString, caption);
        QFETCH(QString, reason);
        QFETCH(int, comNr);
        QFETCH(QColor, colour);
        TCom com;
        if (reported) {
            // What the panel showed before must not shine through.
            com.showPort({State::Open, QStringLiteral("COM 12"), QStringLiteral("/dev/pts/99"), 12});
            com.showPort({state, caption, reason, comNr});
        }
        QCOMPARE(com.state(), state);
        QCOMPARE(QString::fromStdString(com.caption()), caption);
        QCOMPARE(com.comNr(), comNr);
        QCOMPARE(panelColour(com), colour);
        // The tooltip is never empty: without a reason it repeats the caption, as in the row
        // "open, no device named".
        QCOMPARE(com.toolTip(), reason.isEmpty() ? caption : reason);
        QCOMPARE(com.accessibleName(), caption);
        // Puts into words what the colour says, for those who can't see it. Only Open counts as
        // "geöffnet"; New, Closed and OpenFailed read alike.
        QCOMPARE(com.accessibleDescription(), state == State::Open ? QString("geöffnet") : QString("nicht geöffnet"));
    }

    // The caption as it shows: bold, centred, inside the panel's bevel and
    // with its capitals about half as high as the panel, from the window's
    // 81 x 27 to smaller and larger panels.
    void paintedCaptionFollowsHeight_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("points");
        // The point size is half the panel's height, rounded down: 27 gives 13, 15 gives 7 and 50
        // gives 25. The width plays no part, so "COM 12" must fit at the same size as "COM 3".
        QTest::newRow("the window's panel") << QSize(81, 27) << "COM 3" << 13;
        QTest::newRow("the window's panel, two digits") << QSize(81, 27) << "COM 12" << 13;
        QTest::newRow("the window's panel, no port") << QSize(81, 27) << "COM ?" << 13;
        QTest::newRow("small") << QSize(45, 15) << "COM 3" << 7;
        QTest::newRow("large") << QSize(150, 50) << "COM 3" << 25;
    }

    void paintedCaptionFollowsHeight()
    {
        QFETCH(QSize, size);
        QFETCH(QString, caption);
        QFETCH(int, points);
        TCom com;
        // The state stays Open and the number 3 even for "COM 12" and "COM ?", as only the painted
        // text matters here.
        com.showPort({.state = State::Open, .caption = caption, .reason = {}, .comNr = 3});
        com.resize(size);
        // The size that follows the height shows from the second painting on.
        com.grab();
        const QImage image = com.grab().toImage();
        QCOMPARE(com.font().pointSize(), points);
        QVERIFY(com.font().bold());

        const QRect inside = com.contentsRect();
        const QRect ink = inkOf(image, inside, panelColour(com), com.palette().color(QPalette::WindowText));
        const QString found = QString::asprintf("caption at %d,%d, %d x %d in %d x %d", ink.x(), ink.y(), ink.width(),
                                                ink.height(), size.width(), size.height());
        // Cut off at the bevel, the caption would reach its edge.
        QVERIFY2(inside.adjusted(1, 1, -1, -1).contains(ink), qPrintable(found));
        // Computed in floating point, since the centre of a QRect is rounded to whole pixels and
        // would hide half a pixel.
        const QPointF offCentre = QRectF(ink).center() - QRectF(inside).center();
        QVERIFY2(std::abs(offCentre.x()) <= 1.5 && std::abs(offCentre.y()) <= 1.5, qPrintable(found));
        // For the window's panel of 27 pixels this allows ink from 10 to 16 pixels high.
        QVERIFY2(ink.height() >= 0.35 * size.height() && ink.height() <= 0.6 * size.height(), qPrintable(found));
    }

private:
    // Lines hold on to this table, so they are locals of the test functions and gone before init()
    // replaces it.
    std::unique_ptr<brennwerk::PortTable> m_ports;
    std::unique_ptr<PseudoTerminal> m_pty;
    std::unique_ptr<PseudoTerminal> m_second;
};

// TCom is a widget and needs the application object that this macro creates. The moc file has to
// be included because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestCom)
#include "test_com.moc"
