// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/pseudoterminal.h"
#include "core/export/workbookwriter.h"
#include "core/values/terminalformat.h"
#include "gui/mainform.h"
#include "gui/pages/receiveddataexport.h"
#include "gui/pages/terminalpage.h"
#include "gui/widgets/com.h"
#include "support/filebytes.h"
#include "support/windowtestbase.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

// One step of a user acting while a receive run goes on: once ready() holds,
// act() runs.
struct Step {
    // An empty ready means the step does not wait at all; receiveRun() goes straight to act.
    std::function<bool()> ready;
    // An empty act makes the step a mere wait, as the last step of many runs is.
    std::function<void()> act;
};

// What the export dialogue showed and how the test answered it.
struct ExportDialogue {
    // Only the two answers are passed in. The three lists further down are filled by exportWith(),
    // which clears them first.
    ExportDialogue(std::optional<QString> columnAnswer, QString typedName)
        : columns(std::move(columnAnswer))
        , fileName(std::move(typedName))
    {
    }
    // The answer to the column box; none cancels it.
    std::optional<QString> columns;
    // The name typed into the save dialog; empty cancels it.
    QString fileName;

    QStringList columnBox;  // caption, label, preset, buttons
    // Stays empty when the save dialog never came up, which is how exportRefusals() tells whether
    // the export got that far.
    QStringList saveDialog; // title, filters, default suffix
    // In the order shown, so a question to replace a file stands before the box with the result.
    QList<ShownBox> boxes;
};

// The object name of the radio button for a form letter of the test data; whatever is neither "t"
// nor "d" means hex.
QString radioOf(const QString &form)
{
    return form == "t" ? "RadioText" : form == "d" ? "RadioDezimal" : "RadioHex";
}

// What a run in one form shows for these bytes, ended by a stop.
QString shownFor(brennwerk::DisplayForm form, const std::vector<std::string> &values)
{
    // The expected text is built in one go with the program's own line and piece functions. It
    // therefore checks how the view cuts and joins its updates, while displayForms() pins the
    // forms themselves with literal texts.
    brennwerk::ReceiveLine line(form);
    std::string shown;
    for (const std::string &value : values) {
        shown += brennwerk::displayPiece(line.take(form), std::stoi(value));
        if (line.full()) {
            shown += '\n';
            line.endLine();
        }
    }
    // The stop adds its own line end. When the last value has just filled a line, the text ends
    // with two of them.
    return QString::fromStdString(shown + '\n');
}

// The bytes expected for one number cell in an exported .xls file. With value 7 in row 0, column 0
// the last four bytes are 1e 00 00 00, as spelled out in the first row of exportBytes_data().
QByteArray record(int row, int column, int value)
{
    // Four fixed bytes, then row, column and a zero as 16 bits each, low byte first.
    QByteArray bytes = QByteArray::fromHex("7e020a00");
    for (const int field : {row, column, 0})
        bytes += char(field & 0xFF), bytes += char(field >> 8);
    // The number sits above two low bits, of which the upper one is set: 7 becomes 7 * 4 + 2 = 30
    // (0x1e), and 255 becomes 1022 (0x3fe), written as fe 03 00 00.
    const quint32 rk = quint32(value) * 4 + 2;
    for (int shift = 0; shift < 32; shift += 8)
        bytes += char((rk >> shift) & 0xFF);
    return bytes;
}

// An expected file is bof, then one record() for each cell, then eof, compared byte by byte.
const QByteArray bof = QByteArray::fromHex("090808000000100000000000");
const QByteArray eof = QByteArray::fromHex("0a000000");

} // namespace

// The page "Terminal" as a user meets it, against a pseudo-terminal whose
// other side the test plays as the board.
class TestTerminal : public WindowTestBase {
    Q_OBJECT
private slots:
    // Gives each test a fresh window with port 3 open on m_board and the page "Terminal" in front.
    // Port 5 leads to m_otherBoard, for the tests that change the port.
    void init() override
    {
        // Has to come first, since the lines below already use m_fixture.
        WindowTestBase::init();
        // New pseudo-terminals for each test, so that bytes left unread by one test cannot reach
        // the next. There is no cleanup here: the old pair lives until this assignment replaces
        // it.
        m_board = std::make_unique<PseudoTerminal>();
        m_otherBoard = std::make_unique<PseudoTerminal>();
        m_fixture->rememberPort(3);
        m_fixture->mapPort(3, QString::fromStdString(m_board->slavePath()));
        m_fixture->mapPort(5, QString::fromStdString(m_otherBoard->slavePath()));

        // A notifier left on a closed port would say so.
        QTest::failOnWarning(QRegularExpression("QSocketNotifier"));
        // The port and both mappings are set before the window starts, because it opens the
        // remembered port on its own; the check below relies on that.
        m_fixture->start();
        QCOMPARE(com()->comNr(), 3);
        // The page has to be chosen before a run starts, since a change of page ends a run.
        page()->setCurrentIndex(1);
    }

    // A script of byte values and of form switches ("t", "d", "h") played
    // by the board and the user during one run started in the first form.
    void displayForms_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("view");
        const QString a71(71, 'a');
        // Each decimal piece is three digits and a blank. A line holds 17 of them, so the 18th
        // value of the row below starts a new line.
        const QString values17 = "001 002 003 004 005 006 007 008 009 010 011 012 013 014 015 016 017 ";
        QStringList numbers;
        for (int i = 1; i <= 18; ++i)
            numbers << QString::number(i);
        QTest::newRow("text with control bytes") << "t 65 66 13 10"
                                                 << "AB  \n";
        QTest::newRow("text, Windows-1252") << "t 128 228 255"
                                            << "€äÿ\n";
        QTest::newRow("decimal") << "d 7 255"
                                 << "007 255 \n";
        QTest::newRow("hex") << "h 7 255"
                             << "07  FF  \n";
        // Each "97 " takes three characters, so position 71 * 3 = 213 is where the 72nd value
        // begins. It becomes 98, a "b" that has to land alone on the second line.
        QTest::newRow("text line of 71") << "t " + QStringList(72, "97").join(' ').replace(71 * 3, 2, "98")
                                         << a71 + "\nb\n";
        QTest::newRow("number line of 17") << "d " + numbers.join(' ') << values17 + "\n018 \n";
        // A switch counts from the next byte on; what is already shown keeps its form.
        QTest::newRow("decimal to hex") << "d 1 2 h 255"
                                        << "001 002 FF  \n";
        // A run started with numbers does not turn to text: after the switch 255 appears in hex,
        // not as "ÿ".
        QTest::newRow("number run to text") << "d 1 t 255"
                                            << "001 FF  \n";
        // The other way round, a run started as text stays text, whichever form is chosen during
        // it.
        QTest::newRow("text run to decimal") << "t 65 d 66"
                                             << "AB\n";
        // The stop writes its line end even when no byte came.
        QTest::newRow("nothing received") << "h"
                                          << "\n";
    }
    void displayForms()
    {
        QFETCH(QString, script);
        QFETCH(QString, view);
        QStringList tokens = script.split(' ', Qt::SkipEmptyParts);
        // The first letter is clicked before the run begins, as it decides the form the run starts
        // in.
        click(radioOf(tokens.takeFirst()));

        QList<Step> steps;
        QByteArray pending;
        std::vector<std::string> expectedList;
        // Turns the bytes gathered so far into two steps: send them, then wait until the list
        // holds them all.
        const auto flush = [&] {
            if (pending.isEmpty())
                return;
            // Copied, and captured by value below: the steps run only in receiveRun(), when
            // pending has long been emptied and expectedList has grown to its final size.
            const QByteArray bytes = pending;
            const std::size_t total = expectedList.size();
            steps << Step{{}, [this, bytes] { sendFromBoard(bytes); }}
                  << Step{[this, total] { return received() == total; }, {}};
            pending.clear();
        };
        for (const QString &token : tokens) {
            if (token == "t" || token == "d" || token == "h") {
                // The bytes before a switch must have arrived before the radio button is clicked.
                // Otherwise they might be shown in the new form, and the result would depend on
                // timing.
                flush();
                steps << Step{{}, [this, token] { click(radioOf(token)); }};
                continue;
            }
            pending += char(token.toInt());
            expectedList.push_back(std::to_string(token.toInt()));
        }
        flush();
        QVERIFY(receiveRun(steps));

        QCOMPARE(memo()->toPlainText(), view);
        // The list holds the plain values, whatever form they were shown in.
        QCOMPARE(list(), expectedList);
    }

    // The bytes that wait when the run starts, and a stream written in many
    // small pieces, come out as one.
    void bytesInPieces()
    {
        click("RadioHex");
        QByteArray stream;
        for (int i = 0; i < 1000; ++i)
            stream += char(i % 256);
        // Sent before the run is started, so these 100 bytes already wait in the port.
        sendFromBoard(stream.left(100));
        QList<Step> steps;
        // The other 900 bytes go out in 25 pieces without waiting between them, the last one of 12
        // bytes. As 37 is no multiple of 17, the cuts fall at changing places within the view's
        // lines.
        for (int from = 100; from < stream.size(); from += 37)
            steps << Step{{}, [this, piece = stream.mid(from, 37)] { sendFromBoard(piece); }};
        steps << Step{[this] { return received() == 1000; }, {}};
        QVERIFY(receiveRun(steps));

        QStringList lines = memo()->toPlainText().split('\n');
        // 1000 values make 58 full lines of 17, a line with the 14 left over, and the empty text
        // after the final line end: 60 parts.
        QCOMPARE(lines.size(), 1000 / 17 + 2);
        QCOMPARE(lines.takeLast(), QString());
        // The 14 left over are values 986 to 999 of the stream; 986 % 256 = 218 is DA and 999 %
        // 256 = 231 is E7.
        QCOMPARE(lines.takeLast(), QString("DA  DB  DC  DD  DE  DF  E0  E1  E2  E3  E4  E5  E6  E7  "));
        // 17 values of two digits and two blanks each make 68 characters.
        for (const QString &line : lines)
            QCOMPARE(line.size(), 68);
        QCOMPARE(list()[999], std::string("231"));
    }

    // A stream far longer than one update of the view: every byte in its
    // form, every line end where the line is full, whatever the updates' cuts.
    void longStream_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("text") << "t";
        QTest::newRow("decimal") << "d";
        QTest::newRow("hex") << "h";
    }
    void longStream()
    {
        QFETCH(QString, form);
        click(radioOf(form));
        QByteArray stream;
        std::vector<std::string> values;
        for (int i = 0; i < 20000; ++i) {
            // As 37 is odd, any 256 bytes in a row contain every byte value once, in a scattered
            // order, so control bytes and the upper half are covered in each form.
            stream += char(i * 37 % 256);
            values.push_back(std::to_string(i * 37 % 256));
        }
        // Goes out as 20 pieces of at most 1024 bytes, each sent once the one before has been
        // received.
        receive(stream);
        QCOMPARE(list(), values);
        const auto shownForm = form == "t" ? brennwerk::DisplayForm::Text
            : form == "d"                  ? brennwerk::DisplayForm::Decimal
                                           : brennwerk::DisplayForm::Hex;
        // The raw text keeps the no-break space of byte 160, which the plain text turns into a space.
        QCOMPARE(memo()->document()->toRawText().replace(QChar::ParagraphSeparator, '\n'), shownFor(shownForm, values));
    }

    // A line that never runs dry still lets the stop through, and the view
    // then shows every byte the run took.
    void stopWhileTheLineNeverRunsDry()
    {
        click("RadioHex");
        const int master = m_board->masterFd();
        // Without O_NONBLOCK the thread could hang in write() once the pseudo-terminal is full and
        // nobody reads any more, and join() below would never return.
        QVERIFY(::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK) == 0);
        // Written by the test's thread and read by the board's, hence atomic.
        std::atomic<bool> flooding = true;
        // The thread works on this function's locals by reference, so it must be joined before the
        // function is left by any path.
        std::thread board([&] {
            char bytes[256];
            for (int i = 0; i < 256; ++i)
                bytes[i] = char(i);
            while (flooding) {
                // Waits at most 10 ms for room, so the thread soon notices that flooding has been
                // cleared. A full line (EAGAIN) is tried again; another error ends the loop.
                pollfd room{master, POLLOUT, 0};
                if (::poll(&room, 1, 10) == 1 && ::write(master, bytes, sizeof bytes) < 0 && errno != EAGAIN)
                    break;
            }
        });
        // The result is kept rather than checked here: a failing QVERIFY would return with the
        // thread still joinable, and its destructor would end the whole program.
        const bool stopped = receiveRun({Step{[this] { return received() > 50000; }, [this] { click("EmpfangBtn"); }}});
        // Cleared only after receiveRun() has seen the end of the run, so the stop had to get
        // through while bytes kept coming.
        flooding = false;
        board.join();
        QVERIFY(stopped);
        // How many bytes the run took is not known beforehand, so the expected text is built from
        // the list itself.
        QCOMPARE(memo()->toPlainText(), shownFor(brennwerk::DisplayForm::Hex, list()));
    }

    // The view follows new text only while it shows the end.
    void viewFollowsTheEnd()
    {
        QScrollBar *scroll = memo()->verticalScrollBar();
        // 2130 bytes, which are 30 full lines of 71 in the text form; enough that the view needs
        // its scroll bar.
        const QByteArray lines(71 * 30, 'a');
        receive(lines);
        QVERIFY(scroll->maximum() > 0);
        QCOMPARE(scroll->value(), scroll->maximum());

        scroll->setValue(5);
        // Kept so that the check below can show that text really was added while the position
        // stayed at 5.
        const int maximumBefore = scroll->maximum();
        receive(lines);
        QVERIFY(scroll->maximum() > maximumBefore);
        QCOMPARE(scroll->value(), 5);

        scroll->setValue(scroll->maximum());
        receive(lines);
        QCOMPARE(scroll->value(), scroll->maximum());
        // Three runs of 2130 bytes: none was lost, wherever the view stood.
        QCOMPARE(memo()->toPlainText().count('a'), 3 * 71 * 30);
    }

    // "Automatisch scrollen" unticked: the view stays where the user reads,
    // also at its end; ticked again, it goes to the newest.
    void viewStaysWithoutAutomaticScrolling()
    {
        QScrollBar *scroll = memo()->verticalScrollBar();
        const QByteArray lines(71 * 30, 'a');
        receive(lines);
        click("ScrollenCheck");
        QVERIFY(!m_fixture->control<QCheckBox>("ScrollenCheck")->isChecked());
        // The view stands at its end when the box is unticked, the very place from which it would
        // otherwise follow the new text.
        const int end = scroll->value();
        QCOMPARE(end, scroll->maximum());
        receive(lines);
        // Without this check the next one would also hold if nothing had been added.
        QVERIFY(scroll->maximum() > end);
        QCOMPARE(scroll->value(), end);
        // The tick alone moves the view; no new byte is needed.
        click("ScrollenCheck");
        QCOMPARE(scroll->value(), scroll->maximum());
    }

    // Enter in "Text" sends as the button does, with the line ending chosen;
    // Enter in "Zahl" sends its numbers.
    void enterSendsWithTheLineEnding_data()
    {
        // The index in "ZeilenendeBox": 0 for none, 1 for CR, 2 for LF, 3 for CR LF.
        QTest::addColumn<int>("ending");
        // True sends with the Return key, false with the button.
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("none, as before, by the button") << 0 << false << QByteArray("Hallo");
        QTest::newRow("none, by Enter") << 0 << true << QByteArray("Hallo");
        QTest::newRow("CR") << 1 << true << QByteArray("Hallo\r");
        QTest::newRow("LF") << 2 << true << QByteArray("Hallo\n");
        QTest::newRow("CR LF, by the button") << 3 << false << QByteArray("Hallo\r\n");
    }
    void enterSendsWithTheLineEnding()
    {
        QFETCH(int, ending);
        QFETCH(bool, enter);
        QFETCH(QByteArray, sent);
        auto *box = m_fixture->control<QComboBox>("ZeilenendeBox");
        QCOMPARE(box->count(), 4);
        QCOMPARE(box->itemText(0), QString("keins"));
        box->setCurrentIndex(ending);
        auto *field = m_fixture->control<QLineEdit>("SendeTextEdit");
        // Enter in the empty field sends nothing.
        QTest::keyClick(field, Qt::Key_Return);
        // The empty field was tried with the line ending already chosen. Had that sent even a bare
        // CR, it would come before "Hallo" in what the board receives.
        QTest::keyClicks(field, "Hallo");
        if (enter)
            QTest::keyClick(field, Qt::Key_Return);
        else
            click("SendeTextBtn");
        auto *numbers = m_fixture->control<QLineEdit>("SendeZahlEdit");
        QTest::keyClicks(numbers, "65 66");
        // The Enter key of the number pad, where the text field was tried with the main Return
        // key.
        QTest::keyClick(numbers, Qt::Key_Enter);
        // The numbers 65 and 66 arrive as "AB" directly after the text: the chosen line ending
        // belongs to the text field only.
        QCOMPARE(receivedByBoard(sent.size() + 2), sent + "AB");
        // Sending leaves the text in its field, to be sent again.
        QCOMPARE(field->text(), QString("Hallo"));
    }

    // With "Zeilen umbrechen" and "Zeitstempel" a line the board ends with
    // CR, LF or CR LF is a line of the view that begins with the time its
    // first byte came; the list keeps every byte, line ends too.
    void lineBreaksAndTimeStamps()
    {
        click("UmbrechenCheck");
        click("ZeitstempelCheck");
        const QByteArray first = "AB\r\nCD\n";
        const QByteArray later = "E\rF";
        // The wait of 400 ms happens inside a step, so the run goes on meanwhile. It starts only
        // when all 7 bytes of the first part are in, which puts the time of "E" well after that of
        // "CD".
        QList<Step> steps{{{}, [&] { sendFromBoard(first); }},
                          {[&] { return received() == std::size_t(first.size()); }, [] { QTest::qWait(400); }},
                          {{}, [&] { sendFromBoard(later); }},
                          {[&] { return received() == std::size_t(first.size() + later.size()); }, {}}};
        QVERIFY(receiveRun(steps));
        const QStringList lines = memo()->toPlainText().split('\n');
        // Four lines with a time, then the empty text after the last line end, which the stop
        // gives to "F".
        QCOMPARE(lines.size(), 5);
        // Matches a line such as "[  1,250] AB": blanks, seconds, a decimal comma and three
        // digits, then the text.
        const QRegularExpression stamped(R"(^\[ +(\d+),(\d{3})\] (.*)$)");
        QList<double> times;
        QStringList texts;
        for (int k = 0; k < 4; ++k) {
            const QRegularExpressionMatch match = stamped.match(lines[k]);
            QVERIFY2(match.hasMatch(), qPrintable(lines[k]));
            // Seconds and thousandths are put together by hand because of the comma: "1" and "250"
            // give 1.25.
            times << match.captured(1).toDouble() + match.captured(2).toDouble() / 1000;
            texts << match.captured(3);
        }
        QCOMPARE(texts, (QStringList{"AB", "CD", "E", "F"}));
        QCOMPARE(lines[4], QString());
        // Both lines were sent in one write, so their times may be equal.
        QVERIFY(times[0] <= times[1]);
        // The pause was 400 ms; 100 ms are left as a margin.
        QVERIFY2(times[2] - times[1] >= 0.3, qPrintable(QString("%1 then %2").arg(times[1]).arg(times[2])));
        // CR and LF are taken out of the view only; the list still has all 10 bytes.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(window().terminalPage().empfangsListe().data()),
                            qsizetype(received())),
                 first + later);
    }

    void startAndStop_data()
    {
        QTest::addColumn<bool>("byPageChange");
        QTest::newRow("button") << false;
        QTest::newRow("page change") << true;
    }
    // A first run puts one byte into the list, then a second run without any byte is stopped in
    // one of two ways. Both have to leave the page in the same state.
    void startAndStop()
    {
        QFETCH(bool, byPageChange);
        auto *button = control<QPushButton>("EmpfangBtn");
        auto *save = control<QPushButton>("SpeichernBtn");
        receive("\x01");
        // Already ends with the first run's line end.
        const QString shownBefore = memo()->toPlainText();
        QVERIFY(save->isEnabled());

        click("EmpfangBtn");
        QCOMPARE(button->text(), QString("Empfang stoppen"));
        QVERIFY(!save->isEnabled());
        if (byPageChange)
            page()->setCurrentIndex(2);
        else
            click("EmpfangBtn");
        QVERIFY(!window().terminalPage().empfangAktiv());
        // The caption changes at once with the stop, while the save button has to wait until the
        // line has reported the end of the run.
        QCOMPARE(button->text(), QString("Empfang starten"));
        // The run's last bytes may still be on their way: nothing to export yet.
        QVERIFY(!save->isEnabled());
        QVERIFY(m_fixture->waitForLine());
        QVERIFY(save->isEnabled());
        // The second run received nothing, so only the line end of its stop was added.
        QCOMPARE(memo()->toPlainText(), shownBefore + "\n");
        QCOMPARE(list(), std::vector<std::string>{"1"});

        // Changing the page while idle changes nothing.
        click("ClearBtn");
        // Only in the row "page change" does this really change the page, from 2 back to 1; in the
        // other row page 1 is still in front.
        page()->setCurrentIndex(1);
        QVERIFY(!save->isEnabled());
        QCOMPARE(button->text(), QString("Empfang starten"));
    }

    // "Löschen" leaves the run going; it keeps its line count.
    void clearDuringRun()
    {
        click("RadioDezimal");
        QByteArray first;
        // 16 values, one short of a full line of 17 numbers.
        for (int i = 1; i <= 16; ++i)
            first += char(i);
        QVERIFY(receiveRun({
            Step{{}, [&] { sendFromBoard(first); }},
            Step{[this] { return received() == 16; }, [this] { click("ClearBtn"); }},
            Step{{}, [this] { sendFromBoard(QByteArray("\x11\x12")); }},
            Step{[this] { return received() == 2; }, {}},
        }));
        // The 17th value of the run still fills the line, though the view was emptied before it:
        // the break comes right after "017 ", not after 17 further values.
        QCOMPARE(memo()->toPlainText(), QString("017 \n018 \n"));
        QCOMPARE(list(), (std::vector<std::string>{"17", "18"}));
    }

    // A stream's text waits for the view's next showing; "Löschen" drops
    // what waits too, so nothing received before it shows after it.
    void clearDropsTheTextNotShownYet()
    {
        // The clear is clicked as soon as the eighth byte is in the list, when the view may not
        // have shown it yet. The 200 ms then give any text still waiting the time to appear before
        // "C" is sent.
        QVERIFY(receiveRun({
            Step{{}, [&] { sendFromBoard("AAAA"); }},
            Step{[this] { return received() == 4; }, [&] { sendFromBoard("BBBB"); }},
            Step{[this] { return received() == 8; }, [this] { click("ClearBtn"); }},
            Step{{}, [] { QTest::qWait(200); }},
            Step{{}, [&] { sendFromBoard("C"); }},
            Step{[this] { return received() == 1; }, {}},
        }));
        QCOMPARE(memo()->toPlainText(), QString("C\n"));
    }

    // A start right after the stop, while the stopped run is still ending,
    // is taken: the new run gets what the board sends next.
    void restartWhileTheRunEnds()
    {
        auto *save = control<QPushButton>("SpeichernBtn");
        // Noted inside the steps and checked after the run: a failing QVERIFY within a lambda
        // would only leave the lambda.
        bool restarted = false;
        bool runningAfterTheOldEnd = false;
        QVERIFY(receiveRun(
            {Step{{},
                  [&] {
                      // The first click stops the run that receiveRun() started and the second
                      // starts a new one, with no wait for the old one's end. The new run is later
                      // stopped by receiveRun() itself.
                      click("EmpfangBtn");
                      click("EmpfangBtn");
                      restarted = window().terminalPage().empfangAktiv();
                      sendFromBoard("B");
                  }},
             // The old run's end is reported before the new run's first byte.
             Step{[this] { return received() == 1; },
                  [&] { runningAfterTheOldEnd = window().terminalPage().empfangAktiv() && !save->isEnabled(); }}}));
        QVERIFY(restarted);
        // The late report of the old run's end must not mark the new run as stopped or release the
        // save button.
        QVERIFY(runningAfterTheOldEnd);
        QVERIFY(window().findChildren<QMessageBox *>().isEmpty());
        QCOMPARE(list(), std::vector<std::string>{"66"});
        QCOMPARE(control<QPushButton>("EmpfangBtn")->text(), QString("Empfang starten"));
        QVERIFY(save->isEnabled());
    }

    // A box the user opens during a run does not halt it: what the board
    // sends meanwhile is taken and shown while the box is still open.
    void runGoesOnUnderABox_data()
    {
        // The button that opens the box, the text typed into "SendeZahlEdit" first, and the box's
        // heading or text.
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("shown");
        QTest::newRow("file dialog") << "OpenhexBtn"
                                     << ""
                                     << "Hex-Datei laden";
        QTest::newRow("message box") << "SendeZahlBtn"
                                     << "300"
                                     << "Zahl außerhalb des zulässigen Bereichs!";
    }
    void runGoesOnUnderABox()
    {
        QFETCH(QString, opener);
        QFETCH(QString, number);
        QFETCH(QString, shown);
        // Types nothing in the row with the file dialog; in the other row 300 provokes the error
        // box.
        QTest::keyClicks(control<QLineEdit>("SendeZahlEdit"), number);
        // Started by hand rather than with receiveRun(), since the box has to be opened and closed
        // while the run goes on.
        click("EmpfangBtn");
        sendFromBoard("A");
        QVERIFY(waitUntil([this] { return received() == 1; }));

        // The click that opens the box returns once it is closed, so the
        // box is opened, watched and closed from timers.
        QPointer<QWidget> box;
        QString boxShown;
        // Counted while the box is open; a count taken after closing it could include bytes that
        // had only been held back.
        std::size_t whileOpen = 0;
        bool stillOpen = false;
        bool closed = false;
        QTimer::singleShot(0, this, [this, opener] {
            // Clicked where it stands, on a page not shown: a change of page would end the run.
            control<QAbstractButton>(opener)->click();
        });
        // These timers write to this function's locals by reference; the wait for closed further
        // down keeps the function alive until the last of them has fired.
        QTimer::singleShot(100, this, [&] {
            box = QApplication::activeModalWidget();
            if (box)
                sendFromBoard("BC");
        });
        QTimer::singleShot(1100, this, [&] {
            // Still the same box: the QPointer turns null when its widget is deleted, and another
            // modal widget would not compare equal.
            stillOpen = box && QApplication::activeModalWidget() == box;
            whileOpen = received();
            boxShown = closeShownDialog();
            closed = true;
        });
        QVERIFY(waitUntil([&] { return closed; }, 5000));
        QVERIFY(stillOpen);
        QCOMPARE(boxShown, shown);
        // "A" from before the box and "BC" sent while it was open.
        QCOMPARE(whileOpen, std::size_t(3));
        // Lets the click that opened the box come to its end before the run is looked at and
        // stopped.
        QVERIFY(waitUntil([] { return !QApplication::activeModalWidget(); }));

        QVERIFY(window().terminalPage().empfangAktiv());
        click("EmpfangBtn");
        QVERIFY(m_fixture->waitForLine());
        QCOMPARE(memo()->toPlainText(), QString("ABC\n"));
        QCOMPARE(list(), (std::vector<std::string>{"65", "66", "67"}));
    }

    // What the user typed into the view stays; Enter adds no line.
    void typingIntoTheView()
    {
        memo()->setFocus();
        // The view can be edited, but both Enter keys are swallowed there, so the received "A"
        // lands on the same line as "xy".
        QTest::keyClicks(memo(), "xy");
        QTest::keyClick(memo(), Qt::Key_Return);
        QTest::keyClick(memo(), Qt::Key_Enter);
        QCOMPARE(memo()->toPlainText(), QString("xy"));
        QVERIFY(receiveRun({Step{{}, [this] { sendFromBoard("A"); }}, Step{[this] { return received() == 1; }, {}}}));
        QCOMPARE(memo()->toPlainText(), QString("xyA\n"));
    }

    // The run reads whichever port is open, also after a change under it.
    void portChangeDuringRun()
    {
        auto *selector = window().findChild<QComboBox *>("ComboBox1");
        // The selector's index is one below the port's number: index 4 is port 5 and index 2 is
        // port 3. Each byte after a change is sent only once the panel reports the new port open,
        // so that it meets an open port.
        QVERIFY(receiveRun({
            Step{{}, [this] { sendFromBoard("A"); }},
            Step{[this] { return received() == 1; }, [selector] { selector->setCurrentIndex(4); }},
            Step{[this] { return opened(5); }, [this] { sendFrom(*m_otherBoard, "B"); }},
            Step{[this] { return received() == 2; }, [selector] { selector->setCurrentIndex(2); }},
            Step{[this] { return opened(3); }, [this] { sendFromBoard("C"); }},
            Step{[this] { return received() == 3; }, {}},
        }));
        // One run, hence one line end: a change of port adds no break.
        QCOMPARE(memo()->toPlainText(), QString("ABC\n"));
    }

    // A full view ends the run with the error, as a click on the button
    // ends it; what came before the byte that did not fit is shown.
    void fullView()
    {
        // 2^24 = 16777216 characters. The test fills the view almost up to this limit instead of
        // receiving that much.
        constexpr qsizetype capacity = 1 << 24;
        QString text(capacity - 3, 'x');
        // A line end every 64 characters, so that the view lays out short paragraphs and not a
        // single one of 16 million characters.
        for (qsizetype i = 63; i < text.size(); i += 64)
            text[i] = '\n';
        memo()->setPlainText(text);
        // QTextDocument counts the final paragraph's separator too, so the text of capacity - 3
        // characters counts as capacity - 2 and leaves room for exactly two more.
        QCOMPARE(memo()->document()->characterCount(), capacity - 2);

        const auto boxes = closingMessageBoxes([this] {
            click("EmpfangBtn");
            sendFromBoard("ABCD");
            // Nobody clicks stop here; the run has to end on its own because of the error.
            QVERIFY(waitUntil([this] { return !window().terminalPage().empfangAktiv(); }));
            QVERIFY(m_fixture->waitForLine());
        });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QString("Text überschreitet Memo-Kapazität."));
        QCOMPARE(boxes[0].caption, QString("Brennwerk"));
        // "C" was taken into the list before the view refused it; "D" came after the end and is in
        // neither.
        QCOMPARE(list(), (std::vector<std::string>{"65", "66", "67"}));
        // "A" and "B" filled the two free places. The "x" before them is the end of the prepared
        // text, which was left as it was.
        QVERIFY(memo()->toPlainText().endsWith("xAB"));
        QCOMPARE(control<QPushButton>("EmpfangBtn")->text(), QString("Empfang starten"));
        QVERIFY(control<QPushButton>("SpeichernBtn")->isEnabled());
    }

    // A port chosen in the selector speaks to the board at its speed at once.
    void portChosenInTheSelector()
    {
        auto *selector = window().findChild<QComboBox *>("ComboBox1");
        selector->setCurrentIndex(4);
        QVERIFY(m_fixture->waitForLine());
        QCOMPARE(com()->comNr(), 5);
        window().findChild<QLineEdit *>("SendeTextEdit")->insert("A");
        click("SendeTextBtn");
        // Asked of the other board, so the byte must have gone out through port 5 and not through
        // the port open before.
        QCOMPARE(receivedBy(*m_otherBoard, 1), QByteArray("A"));
        QCOMPARE(m_otherBoard->slaveBaud(), 9600);

        selector->setCurrentIndex(2);
        QVERIFY(m_fixture->waitForLine());
        QCOMPARE(com()->comNr(), 3);
        click("SendeCRBtn");
        // The first board gets exactly this one byte, which also shows that the "A" did not go to
        // it.
        QCOMPARE(receivedByBoard(1), QByteArray("\r"));
        QCOMPARE(m_board->slaveBaud(), 9600);
    }

    // The odd speed serves as a mark. A click with nothing waiting leaves it at 1200; a click with
    // bytes waiting empties the input and brings the port back to 9600.
    void flushInputBuffer()
    {
        // A speed the board does not take, set from outside.
        QVERIFY(m_fixture->onLine([](brennwerk::ComLine &line) { line.setBaud(1200); }));
        QCOMPARE(m_board->slaveBaud(), 1200);

        click("Button1");
        QVERIFY(m_fixture->waitForLine());
        QCOMPARE(com()->state(), brennwerk::ComLine::State::Open);
        QCOMPARE(m_board->slaveBaud(), 1200);

        sendFromBoard("waiting");
        // The bytes need a moment to cross the pseudo-terminal, and a click before that would find
        // the port empty.
        QVERIFY(waitUntil([this] { return portInput() == "waiting"; }));
        click("Button1");
        QVERIFY(m_fixture->waitForLine());
        QCOMPARE(com()->state(), brennwerk::ComLine::State::Open);
        QCOMPARE(m_board->slaveBaud(), 9600);
        QCOMPARE(portInput(), QString("empty"));
        // No run was started, so what was thrown away must not show up in the view either.
        QVERIFY(memo()->toPlainText().isEmpty());
    }

    void sendButtonsFollowTheirFields()
    {
        for (const char *name : {"SendeTextEdit", "SendeZahlEdit"}) {
            auto *field = window().findChild<QLineEdit *>(name);
            // The name is compared as a QString, by content; comparing two char pointers would not
            // do that.
            auto *button
                = window().findChild<QPushButton *>(name == QString("SendeTextEdit") ? "SendeTextBtn" : "SendeZahlBtn");
            QVERIFY(!button->isEnabled());
            QTest::keyClicks(field, "1");
            QVERIFY(button->isEnabled());
            QTest::keyClick(field, Qt::Key_Backspace);
            QVERIFY(!button->isEnabled());
        }
    }

    // An empty message means that no box may appear. In the rows with a message nothing may be
    // sent at all.
    void sendeZahl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("message");
        const QString range = "Zahl außerhalb des zulässigen Bereichs!";
        QTest::newRow("255") << "255" << QByteArray("\xFF") << "";
        // Built with a count, since a QByteArray made from the literal "\0" would be empty.
        QTest::newRow("0") << "0" << QByteArray(1, '\0') << "";
        QTest::newRow("dollar hex") << "$1F" << QByteArray("\x1F") << "";
        QTest::newRow("0x with blanks and sign") << "  +0x41" << QByteArray("A") << "";
        QTest::newRow("256") << "256" << QByteArray() << range;
        QTest::newRow("-1") << "-1" << QByteArray() << range;
        QTest::newRow("letters") << "abc" << QByteArray() << "'abc' ist kein gültiger Integerwert";
        QTest::newRow("blanks only") << "   " << QByteArray() << "'   ' ist kein gültiger Integerwert";
        QTest::newRow("trailing blank") << "12 " << QByteArray("\x0C") << "";
        QTest::newRow("several, apart by blanks and commas")
            << "12 34,$FF 0x10" << QByteArray("\x0C\x22\xFF\x10") << "";
        // All or nothing: 1 and 2 are valid, yet they do not go out because 300 follows. With
        // several numbers the box also names the place of the wrong one, which it does not for a
        // single number.
        QTest::newRow("several, the third out of range")
            << "1 2 300" << QByteArray()
            << range + "\nDie 3. Zahl, 300, liegt nicht zwischen 0 und 255; es wurde nichts gesendet.";
        // The message quotes only the part that is no number, not the whole text.
        QTest::newRow("several, one no integer") << "1 zwei" << QByteArray() << "'zwei' ist kein gültiger Integerwert";
    }
    void sendeZahl()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, sent);
        QFETCH(QString, message);
        auto *field = window().findChild<QLineEdit *>("SendeZahlEdit");
        QTest::keyClicks(field, text);
        const auto boxes = closingMessageBoxes([this] { click("SendeZahlBtn"); });
        // The CR marks the end of the transfer. If the numbers were refused, it is the first and
        // only byte the board gets, so the test need not wait to see that nothing came; a surplus
        // byte would stand before it.
        click("SendeCRBtn");

        QCOMPARE(receivedByBoard(sent.size() + 1), sent + '\r');
        QCOMPARE(field->text(), text);
        if (message.isEmpty()) {
            QVERIFY(boxes.isEmpty());
        } else {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].text, message);
            QCOMPARE(boxes[0].caption, QString("Fehler"));
            QCOMPARE(boxes[0].icon, QMessageBox::Critical);
            QCOMPARE(boxes[0].buttons, QStringList{"OK"});
        }
    }

    // The text is composed first, so a letter and its combining accent go
    // out as the one byte of the accented letter; a text the code page
    // cannot carry is refused, naming what it lacks, and nothing goes out.
    void sendeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("plain") << "Hallo" << QByteArray("Hallo") << "";
        // The literal is cut after \xDF because the "e" that follows is a hex digit and would be
        // read as part of the escape. The cut before "b" in the next row has the same reason.
        QTest::newRow("Windows-1252") << "Grüße €"
                                      << QByteArray("Gr\xFC\xDF"
                                                    "e \x80")
                                      << "";
        QTest::newRow("a with a combining accent") << QString::fromUtf8("a\u0301b")
                                                   << QByteArray("\xE1"
                                                                 "b")
                                                   << "";
        QTest::newRow("Japanese") << QString::fromUtf8("日本") << QByteArray()
                                  << "Diese Zeichen können nicht über die Schnittstelle gehen: „日“ (U+65E5), „本“ "
                                     "(U+672C). Gesendet wurde nichts.";
        // The emoji takes two UTF-16 units in the QString but is named as one character with its
        // full code, U+1F600.
        QTest::newRow("an emoji") << QString::fromUtf8("OK \U0001F600") << QByteArray()
                                  << "Dieses Zeichen kann nicht über die Schnittstelle gehen: „\U0001F600“ (U+1F600). "
                                     "Gesendet wurde nichts.";
        QTest::newRow("an arrow") << "→x" << QByteArray()
                                  << "Dieses Zeichen kann nicht über die Schnittstelle gehen: „→“ (U+2192). Gesendet "
                                     "wurde nichts.";
    }
    void sendeText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, sent);
        QFETCH(QString, refusal);
        auto *field = window().findChild<QLineEdit *>("SendeTextEdit");
        // Typed through an input method: key clicks carry Latin-1 only.
        field->insert(text);
        const auto boxes = closingMessageBoxes([this] { click("SendeTextBtn"); });
        // As in sendeZahl(), the CR bytes follow whatever was sent, so after a refusal the board
        // receives these two and nothing before them.
        click("SendeCRBtn");
        click("SendeCRBtn");
        QCOMPARE(receivedByBoard(sent.size() + 2), sent + "\r\r");
        QCOMPARE(field->text(), text);
        if (refusal.isEmpty()) {
            QVERIFY(boxes.isEmpty());
            return;
        }
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].caption, QString("Fehler"));
        // Only the beginning is compared, so the box may say more after the refusal.
        QVERIFY2(boxes[0].text.startsWith(refusal), qPrintable(boxes[0].text));
    }

    void exportBytes_data()
    {
        QTest::addColumn<QByteArray>("received");
        // The answer to the column box; an empty optional cancels it.
        QTest::addColumn<std::optional<QString>>("columns");
        QTest::addColumn<QByteArray>("file");
        // Written out in full rather than with record(), so the helper is held against literal
        // bytes too: 7 gives 1e and 255 gives fe 03.
        QTest::newRow("7 and 255 in one column") << QByteArray("\x07\xFF") << std::optional<QString>("1")
                                                 << QByteArray::fromHex("090808000000100000000000"
                                                                        "7e020a000000000000001e000000"
                                                                        "7e020a00010000000000fe030000"
                                                                        "0a000000");
        // The values fill the table row by row, 10 20 30 and then 40 50, but the file lists the
        // cells column by column: 10, 40, 20, 50, 30.
        QTest::newRow("five values in three columns")
            << QByteArray("\x0A\x14\x1E\x28\x32") << std::optional<QString>("3")
            << bof + record(0, 0, 10) + record(1, 0, 40) + record(0, 1, 20) + record(1, 1, 50) + record(0, 2, 30) + eof;
        // An empty list still gives a file with one cell, the number 0 in row 0, column 0.
        QTest::newRow("empty list") << QByteArray() << std::optional<QString>("7")
                                    << QByteArray::fromHex("090808000000100000000000"
                                                           "7e020a0000000000000002000000"
                                                           "0a000000");
        // Cancelling the column box does not cancel the export; it goes on with the preset of 3.
        QTest::newRow("box cancelled: three columns")
            << QByteArray("\x01\x02\x03\x04") << std::optional<QString>()
            << bof + record(0, 0, 1) + record(1, 0, 4) + record(0, 1, 2) + record(0, 2, 3) + eof;
        // "$4" is read as hexadecimal, so the fifth value starts the second row.
        QTest::newRow("hexadecimal column count")
            << QByteArray("\x01\x02\x03\x04\x05") << std::optional<QString>("$4")
            << bof + record(0, 0, 1) + record(1, 0, 5) + record(0, 1, 2) + record(0, 2, 3) + record(0, 3, 4) + eof;
    }
    void exportBytes()
    {
        QFETCH(QByteArray, received);
        QFETCH(std::optional<QString>, columns);
        QFETCH(QByteArray, file);
        // In the row "empty list" this is a run without a byte, after which the export is possible
        // all the same.
        receive(received);

        // Typed without an ending; the file is looked for below as "werte.xls", so the dialog's
        // default suffix has to be added.
        ExportDialogue dialogue{columns, "werte"};
        exportWith(dialogue);
        QCOMPARE(dialogue.columnBox, (QStringList{"Spaltenzahl der Tabelle", "Ganze Zahl", "3", "OK", "Abbrechen"}));
        // The workbook is offered where the build has libxlsxwriter.
        const QStringList workbook
            = brennwerk::workbookWriter() ? QStringList{"Excel-Arbeitsmappe (*.xlsx)"} : QStringList{};
        QCOMPARE(dialogue.saveDialog,
                 (QStringList{"Empfangene Daten speichern", "Excel (*.xls)"} + workbook
                  + QStringList{"CSV (*.csv)", "xls"}));
        QCOMPARE(dialogue.boxes.size(), 1);
        QCOMPARE(dialogue.boxes[0].text, QString("Empfangene Daten gesichert"));
        QCOMPARE(dialogue.boxes[0].caption, QString("Brennwerk"));
        QCOMPARE(dialogue.boxes[0].icon, QMessageBox::NoIcon);
        QCOMPARE(fileBytes(m_fixture->filePath("werte.xls")), file);
        // The export leaves the list as it was. The this-> is needed because the test's column
        // hides the method of the same name.
        QCOMPARE(this->received(), std::size_t(received.size()));
    }

    // The file opens in a spreadsheet program with every value in its cell.
    void exportOpensInASpreadsheet()
    {
        const QString ssconvert = QStandardPaths::findExecutable("ssconvert");
        if (ssconvert.isEmpty())
            QSKIP("gnumeric's ssconvert is not installed");
        // The length is given because the first byte is zero, where a plain literal would already
        // end.
        receive(QByteArray("\x00\x07\x80\xFF\x41", 5));
        ExportDialogue dialogue{"2", m_fixture->filePath("tabelle.xls")};
        exportWith(dialogue);
        QProcess process;
        process.start(ssconvert, {m_fixture->filePath("tabelle.xls"), m_fixture->filePath("tabelle.csv")});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        // Five values in two columns leave the last cell empty, hence the comma at the end;
        // trimmed() takes off the final line end.
        QCOMPARE(fileBytes(m_fixture->filePath("tabelle.csv")).trimmed(), QByteArray("0,7\n128,255\n65,"));
    }

    // Two kinds of refusal: a bad column count stops the export before the save dialog, while a
    // bad file name is noticed only after it.
    void exportRefusals_data()
    {
        QTest::addColumn<std::optional<QString>>("columns");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("saveDialogShown");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero columns") << std::optional<QString>("0") << "x" << false
                                      << "Spaltenzahl muss positiv sein!";
        QTest::newRow("negative") << std::optional<QString>("-2") << "x" << false << "Spaltenzahl muss positiv sein!";
        QTest::newRow("no integer") << std::optional<QString>("drei") << "x" << false << "Fehler beim Export";
        // Cancelling the save dialog is no error, so no box follows.
        QTest::newRow("save cancelled") << std::optional<QString>("2") << "" << true << "";
        QTest::newRow("missing folder") << std::optional<QString>("2") << "nirgends/x.xls" << true
                                        << "Fehler beim Export";
    }
    void exportRefusals()
    {
        QFETCH(std::optional<QString>, columns);
        QFETCH(QString, fileName);
        QFETCH(bool, saveDialogShown);
        QFETCH(QString, message);
        receive("AB");
        ExportDialogue dialogue{columns, fileName};
        exportWith(dialogue);
        // exportWith() notes the dialog's title and filters as soon as it sees it, so an empty
        // list means that it never appeared.
        QCOMPARE(!dialogue.saveDialog.isEmpty(), saveDialogShown);
        if (message.isEmpty()) {
            QVERIFY(dialogue.boxes.isEmpty());
        } else {
            QCOMPARE(dialogue.boxes.size(), 1);
            // A file that cannot be written is named beneath the heading.
            const QStringList paragraphs = dialogue.boxes[0].text.split("\n\n");
            QCOMPARE(paragraphs[0], message);
            if (saveDialogShown)
                QVERIFY2(paragraphs.value(1).startsWith("Datei " + m_fixture->filePath(fileName) + " kann nicht "),
                         qPrintable(dialogue.boxes[0].text));
            QCOMPARE(dialogue.boxes[0].caption, QString("Brennwerk"));
            QCOMPARE(dialogue.boxes[0].icon, QMessageBox::NoIcon);
        }
        // The refused count is kept as it was read: 0 and -2 stay, and "drei" leaves 0, which is
        // also what toInt() gives for it.
        if (columns->toInt() <= 0)
            QCOMPARE(window().receivedDataExport().spaltenzahl(), columns->toInt());
        // No refusal may leave a file behind, not even an empty one.
        QCOMPARE(QDir(m_fixture->folder()).entryList({"*.xls"}), QStringList());
        QCOMPARE(list(), (std::vector<std::string>{"65", "66"}));
    }

    void exportToAFullDisk()
    {
        receive("A");
        // Writing to /dev/full fails with "no space left", so the link stands in for a full disk.
        QVERIFY(QFile::link("/dev/full", m_fixture->filePath("voll.xls")));
        ExportDialogue dialogue{"1", "voll.xls"};
        exportWith(dialogue);
        // The name exists already as a link, so the question to replace it comes first and the
        // error is the second box.
        QCOMPARE(dialogue.boxes.size(), 2);
        QVERIFY2(dialogue.boxes[1].text.startsWith("Fehler beim Export\n\nDatei " + m_fixture->filePath("voll.xls")
                                                   + " kann nicht geschrieben werden. Auf dem Datenträger ist kein "
                                                     "Platz mehr."),
                 qPrintable(dialogue.boxes[1].text));
        // The failed export must neither remove the link nor put a file in its place.
        QVERIFY(QFileInfo(m_fixture->filePath("voll.xls")).isSymLink());
        QCOMPARE(list(), std::vector<std::string>{"65"});
    }

    void existingFileIsReplacedAfterConfirmation()
    {
        const QString path = m_fixture->filePath("alt.xls");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Much longer than the 30 bytes of the new file (12 + 14 + 4), so any rest of the old
        // content would show in the comparison.
        old.write(QByteArray(1000, 'x'));
        old.close();
        receive("\x07");
        ExportDialogue dialogue{"1", "alt.xls"};
        exportWith(dialogue);
        // The question, which exportWith() answers with yes, and then the confirmation.
        QCOMPARE(dialogue.boxes.size(), 2);
        QVERIFY(dialogue.boxes[0].text.contains("alt.xls"));
        QCOMPARE(dialogue.boxes[1].text, QString("Empfangene Daten gesichert"));
        QCOMPARE(fileBytes(path), bof + record(0, 0, 7) + eof);
    }

private:
    QPlainTextEdit *memo() const { return control<QPlainTextEdit>("Memo2"); }
    QTabWidget *page() const { return control<QTabWidget>("PageControl1"); }
    // Counts the list, which grows across runs and starts from zero after "Löschen". Most steps
    // use it to learn that the board's bytes have arrived.
    std::size_t received() const { return window().terminalPage().empfangsListe().size(); }
    // The received values as the export writes them.
    std::vector<std::string> list() const
    {
        std::vector<std::string> values;
        for (const std::uint8_t value : window().terminalPage().empfangsListe())
            values.push_back(std::to_string(value));
        return values;
    }
    // "waiting" while a received byte waits in the line's port, else
    // "empty"; asked on the line's own thread.
    QString portInput() const
    {
        // Shared with the line's thread, which may answer after a time-out here.
        auto answer = std::make_shared<std::atomic<int>>(-1);
        m_fixture->onLine([answer](brennwerk::ComLine &line) { *answer = line.pufferleer() ? 0 : 1; });
        // Still -1 when the line's thread did not answer in time; the third text keeps that apart
        // from a port that really is empty.
        return *answer < 0 ? "no answer" : *answer ? "waiting" : "empty";
    }
    // The panel shows the port open, as the line reported it.
    bool opened(int port) const { return com()->comNr() == port && com()->state() == brennwerk::ComLine::State::Open; }

    // The whole text has to fit into one write(), so long streams go through receive(), which cuts
    // them. A mismatch marks the test as failed but only leaves this helper.
    static void sendFrom(const PseudoTerminal &board, const QByteArray &bytes)
    {
        QCOMPARE(::write(board.masterFd(), bytes.constData(), bytes.size()), ssize_t(bytes.size()));
    }
    void sendFromBoard(const QByteArray &bytes) { sendFrom(*m_board, bytes); }

    QByteArray receivedByBoard(int count) { return receivedBy(*m_board, count); }
    // Reads until at least count bytes are there or 10 seconds have passed. On a time-out it
    // returns what came, so the caller's comparison shows it. More bytes than asked for may be
    // returned if they came in the same read.
    static QByteArray receivedBy(const PseudoTerminal &board, int count)
    {
        QByteArray bytes;
        QDeadlineTimer deadline(10000);
        while (bytes.size() < count && !deadline.hasExpired()) {
            // Waits in slices of 50 ms, so that the deadline is looked at even when nothing comes.
            pollfd wait{board.masterFd(), POLLIN, 0};
            if (::poll(&wait, 1, 50) == 1) {
                char buffer[256];
                const ssize_t got = ::read(board.masterFd(), buffer, sizeof buffer);
                if (got > 0)
                    bytes.append(buffer, got);
            }
        }
        return bytes;
    }

    // Starts a run with a click on "Empfang starten" and plays the steps,
    // each once its condition holds; then stops the run with a click, unless
    // a step stopped it, and waits until its end is reported. False when a
    // step waited in vain.
    bool receiveRun(const QList<Step> &steps)
    {
        click("EmpfangBtn");
        bool played = true;
        for (const Step &step : steps) {
            // ready is tested before it is used, since calling an empty std::function throws.
            if (step.ready && !waitUntil(step.ready)) {
                played = false;
                // The other steps are skipped, but the run is still stopped and its end awaited
                // below, so no run is left going.
                break;
            }
            if (step.act)
                step.act();
        }
        // The same button starts and stops: had a step already stopped the run, another click
        // would start a new one.
        if (window().terminalPage().empfangAktiv())
            click("EmpfangBtn");
        // waitForLine() stands first so that it is called even when a step failed.
        return m_fixture->waitForLine() && played && !window().terminalPage().empfangAktiv();
    }

    // One run in which the board sends these bytes, in pieces the
    // pseudo-terminal takes without blocking.
    void receive(const QByteArray &bytes)
    {
        constexpr qsizetype piece = 1024;
        // The list may hold bytes of earlier runs, so the steps count from here.
        const std::size_t before = received();
        QList<Step> steps;
        for (qsizetype from = 0; from < bytes.size(); from += piece) {
            // A piece goes out only when all before it have been received, so at most 1024 bytes
            // are under way. For 2130 bytes the pieces start at 0, 1024 and 2048, the last with 82
            // bytes.
            steps << Step{[this, before, from] { return received() == before + std::size_t(from); },
                          [this, chunk = bytes.mid(from, piece)] { sendFromBoard(chunk); }};
        }
        // For empty input this is the only step, and it holds at once.
        steps << Step{[this, before, &bytes] { return received() == before + std::size_t(bytes.size()); }, {}};
        QVERIFY(receiveRun(steps));
    }

    // Clicks "Speichern" and answers its dialogs as the dialogue says; a
    // question to replace a file is answered yes.
    void exportWith(ExportDialogue &dialogue)
    {
        dialogue.columnBox.clear();
        dialogue.saveDialog.clear();
        dialogue.boxes.clear();
        // The click on "Speichern" returns only when its dialogs are closed, so they have to be
        // answered from a timer that keeps firing while they are open.
        QTimer answering;
        answering.setInterval(5);
        connect(&answering, &QTimer::timeout, [this, &dialogue] {
            // Each tick deals with the one modal widget now in front, so the dialogs may come in
            // any order and number.
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            if (auto *question = qobject_cast<QInputDialog *>(modal)) {
                // Noted before the answer is typed in, so the third entry is still the preset.
                dialogue.columnBox = {question->windowTitle(), question->labelText(), question->textValue(),
                                      question->okButtonText(), question->cancelButtonText()};
                if (dialogue.columns) {
                    question->setTextValue(*dialogue.columns);
                    question->accept();
                } else {
                    question->reject();
                }
            } else if (auto *save = qobject_cast<QFileDialog *>(modal)) {
                dialogue.saveDialog
                    = QStringList{save->windowTitle()} + save->nameFilters() + QStringList{save->defaultSuffix()};
                // The accept below is queued and the dialog stays open while it asks about
                // replacing a file, so the timer can meet it again. The mark keeps it from being
                // answered twice.
                if (save->property("answered").toBool())
                    return;
                save->setProperty("answered", true);
                if (dialogue.fileName.isEmpty()) {
                    save->reject();
                    return;
                }
                // A bare name such as "werte" is thus saved in the fixture's folder.
                save->setDirectory(m_fixture->folder());
                save->findChild<QLineEdit *>("fileNameEdit")->setText(dialogue.fileName);
                // Queued, so a question it asks meets this timer again.
                QMetaObject::invokeMethod(save, "accept", Qt::QueuedConnection);
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                ShownBox shown{box->windowTitle(), box->text(), box->icon(), {}};
                for (QAbstractButton *button : box->buttons())
                    shown.buttons << button->text();
                // Kept before the button is clicked, as the box may be gone afterwards.
                dialogue.boxes << shown;
                // Only a question has a "Yes"; for any other box the first button closes it.
                QAbstractButton *yes = box->button(QMessageBox::Yes);
                (yes ? yes : box->buttons().constFirst())->click();
            }
        });
        answering.start();
        click("SpeichernBtn");
        answering.stop();
    }

    // The board behind port 3, which is open when a test begins.
    std::unique_ptr<PseudoTerminal> m_board;
    // The board behind port 5, reached only after a test chooses that port.
    std::unique_ptr<PseudoTerminal> m_otherBoard;
};

QTEST_MAIN(TestTerminal)
#include "test_terminal.moc"
