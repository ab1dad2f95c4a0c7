// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/bootloader/bootloaderprotocol.h"
#include "core/bootloader/bootloadertransfer.h"
#include "core/hex/hexconversion.h"
#include "core/hex/heximage.h"
#include "core/hex/relocation.h"
#include "core/values/intconv.h"

#include <QTest>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

using namespace brennwerk;

Q_DECLARE_METATYPE(brennwerk::TransferPace)

namespace {

// A bootloader behind a line with a virtual clock: bytes it answers arrive one
// byte time later; every poll of the receive queue costs a little time, and a
// wait for input sleeps until the next answer arrives or its time is up, so
// waits run out the way they would on a real line, only without waiting.
class ScriptedBootloader : public ByteChannel {
public:
    struct Sent {
        double time;
        int value;
    };

    int greetingAnswer = bootloader::greetingReady; // -1: silent
    int endAnswer = bootloader::endConfirmed;       // -1: silent
    bool echoHighBytes = true;
    int wrongEchoAt = -1; // index of the data byte (0..31) of every page echoed wrong
    bool closePages = true;

    // What the caller does where the transfer may be ended (time it spends
    // elsewhere, as processing messages), and whether it ends it there.
    std::function<bool()> atCheckpoint;

    std::vector<Sent> sent;
    std::vector<double> readTimes; // when each answer was taken
    std::vector<double> seenTimes; // when each answer was first found waiting
    int checkpoints = 0;           // times the transfer asked whether to stop
    std::vector<double> awaits;    // the limit of each wait for input

    void sendeByte(int value) override
    {
        value &= 0xFF;
        sent.push_back({m_now, value});
        if (m_addressBytesLeft > 0) {
            --m_addressBytesLeft;
            return;
        }
        if (m_dataBytesLeft > 0) {
            const int index = bootloader::bytesPerPage - m_dataBytesLeft--;
            if (index % 2 == 0 || echoHighBytes)
                answer(index == wrongEchoAt ? value ^ 0x01 : value);
            if (m_dataBytesLeft == 0 && closePages)
                answer(0x21);
            return;
        }
        if (value == bootloader::greeting)
            answer(greetingAnswer);
        else if (value == bootloader::pageCommand) {
            m_addressBytesLeft = 2;
            m_dataBytesLeft = bootloader::bytesPerPage;
        } else if (value == bootloader::endCommand)
            answer(endAnswer);
    }
    bool pufferleer() override
    {
        m_now += 0.05;
        const bool empty = m_incoming.empty() || m_incoming.front().time > m_now;
        if (!empty && seenTimes.size() == readTimes.size())
            seenTimes.push_back(m_now);
        return empty;
    }
    int leseByte() override
    {
        const int value = m_incoming.front().value;
        m_incoming.pop_front();
        readTimes.push_back(m_now);
        return value;
    }
    double zeit() const override { return m_now; }
    void warte(double milliseconds) const override { m_now += std::max(0.0, milliseconds); }
    bool awaitInput(double milliseconds) override
    {
        awaits.push_back(milliseconds);
        const double until = m_now + std::max(0.0, milliseconds);
        m_now = m_incoming.empty() ? until : std::clamp(m_incoming.front().time, m_now, until);
        return !m_incoming.empty() && m_incoming.front().time <= m_now;
    }
    bool stopped() override
    {
        ++checkpoints;
        return atCheckpoint && atCheckpoint();
    }
    // Time the caller spends elsewhere, as processing messages does.
    void spend(double milliseconds) { m_now += milliseconds; }

    // The pages in the order their commands went out.
    QList<int> pages() const
    {
        QList<int> result;
        for (std::size_t i = 0; i + 2 < sent.size(); ++i) {
            if (sent[i].value == bootloader::pageCommand) {
                result << (sent[i + 1].value * 256 + sent[i + 2].value) / bootloader::bytesPerPage;
                i += 34;
            }
        }
        return result;
    }

private:
    void answer(int value)
    {
        if (value < 0)
            return;
        // One byte time at 9600 Bd 8N1, after whatever is still queued.
        const double start = m_incoming.empty() ? m_now : std::max(m_now, m_incoming.back().time);
        m_incoming.push_back({start + 10.0 / 9.6, value});
    }

    mutable double m_now = 0;
    std::deque<Sent> m_incoming;
    int m_addressBytesLeft = 0;
    int m_dataBytesLeft = 0;
};

// A converted table of n words: an RJMP at word 0, then non-zero words.
FlashTable programTable(int words)
{
    std::vector<std::string> lines;
    for (int word = 0; word < words; ++word) {
        const int value = word == 0 ? 0xC012 : 0x0101 * ((word + 1) % 255);
        lines.push_back(hexRecord(0, std::uint16_t(word * 2), {std::uint8_t(value & 0xFF), std::uint8_t(value >> 8)}));
    }
    FlashTable table;
    if (!convertHex(lines, table).complete())
        qFatal("the program table does not convert");
    return table;
}

// Hears the transfer as the window does: the table takes the marks and the status.
struct Recorded : TransferEvents {
    explicit Recorded(FlashTable &marked)
        : table(marked)
    {
    }
    void progress(int processed, int total) override
    {
        progressMaximum = total;
        progressSteps = processed;
    }
    void wordConfirmed(int word) override { table.confirm(word); }
    void statusChanged(TransferStatus status) override { table.setStatus(status.step, status.index); }

    FlashTable &table;
    int progressMaximum = -1;
    int progressSteps = 0;
};

QList<int> confirmedWords(const FlashTable &table)
{
    QList<int> words;
    for (int word = 0; word < FlashTable::wordCount; ++word) {
        if (table.confirmed(word))
            words << word;
    }
    return words;
}

QList<int> range(int first, int last)
{
    QList<int> numbers;
    for (int number = first; number <= last; ++number)
        numbers << number;
    return numbers;
}

// The status after a page: its words done, the closing byte awaited.
const std::optional<TransferStatus> pageDone = TransferStatus{TransferStep::PageDone, 16};

} // namespace

class TestBootloaderTransfer : public QObject {
    Q_OBJECT
private slots:
    void lastPage_data()
    {
        QTest::addColumn<QList<int>>("usedWords");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty table") << QList<int>{} << 0;
        QTest::newRow("word 0 only") << QList<int>{0} << 0;
        QTest::newRow("word 15") << QList<int>{15} << 0;
        QTest::newRow("word 16") << QList<int>{16} << 1;
        QTest::newRow("word 40") << QList<int>{40} << 2;
        QTest::newRow("word 928") << QList<int>{928} << 58;
        QTest::newRow("word 941") << QList<int>{2, 941} << 58;
        QTest::newRow("words 942 and 943 are not searched") << QList<int>{16, 942, 943} << 1;
    }

    void lastPage()
    {
        QFETCH(QList<int>, usedWords);
        QFETCH(int, expected);
        FlashTable table;
        table.init();
        for (const int word : usedWords)
            table.setWord(word, {0, 1});
        QCOMPARE(letzteSeite(table), expected);
    }

    void waitsForAByte()
    {
        ScriptedBootloader line;
        QVERIFY(!byte_empfangen(line, 20));
        QVERIFY(line.zeit() > 20);
        QVERIFY(line.checkpoints > 1);

        line.sendeByte(0);
        line.warte(5);
        line.checkpoints = 0;
        QVERIFY(byte_empfangen(line, 20));
        QCOMPARE(line.checkpoints, 1);
        QCOMPARE(line.leseByte(), bootloader::greetingReady);
    }

    // The wait for input is asked only while nothing is waiting, and never past the limit.
    void waitsOnTheLine()
    {
        ScriptedBootloader line;
        QVERIFY(!byte_empfangen(line, 20));
        QVERIFY(!line.awaits.empty());
        for (const double maxMs : line.awaits)
            QVERIFY(maxMs > 0 && maxMs <= 20);

        line.sendeByte(0);
        line.warte(5);
        line.awaits.clear();
        QVERIFY(byte_empfangen(line, 20));
        QVERIFY(line.awaits.empty());
    }

    // A line that says the exchange must end ends it at once: no further
    // byte, no end command, no tick.
    void stoppedByTheLine()
    {
        ScriptedBootloader line;
        FlashTable table = programTable(40);
        line.atCheckpoint = [&line] { return line.checkpoints == 100; };
        Recorded marks(table);
        const auto result = transfer(line, table, marks);
        QVERIFY(result.stopped);
        QVERIFY(!result.success());
        QCOMPARE(failureReason(result), std::string("Übertragung abgebrochen"));
        QCOMPARE(line.checkpoints, 100);
        QVERIFY(line.sent.back().value != bootloader::endCommand);
        QVERIFY(line.pages().size() < 4);
    }

    void bytesInOrderAndPaced_data()
    {
        QTest::addColumn<double>("messageMs");
        QTest::newRow("messages take no time") << 0.0;
        QTest::newRow("messages take less than a byte gap") << 1.5;
        QTest::newRow("messages take longer than a byte gap") << 5.0;
    }

    // The bytes in their exact order and with at least the gaps the bootloader
    // relies on. Time spent processing messages between two bytes counts
    // toward the gap between them: the next byte goes out a gap after, not a
    // gap plus the messages' time, and never sooner.
    void bytesInOrderAndPaced()
    {
        QFETCH(double, messageMs);
        FlashTable table = programTable(41);
        ScriptedBootloader line;
        Recorded recorded(table);
        line.atCheckpoint = [&line, messageMs] {
            line.spend(messageMs);
            return false;
        };
        const TransferResult result = transfer(line, table, recorded);

        QVERIFY2(result.success(), failureReason(result).c_str());
        QCOMPARE(failureReason(result), std::string());
        std::vector<int> expected{bootloader::greeting};
        for (const int p : {0, 1, 2, 58}) {
            const int address = p * bootloader::bytesPerPage;
            expected.insert(expected.end(), {bootloader::pageCommand, address / 256, address % 256});
            for (int word = p * 16; word < p * 16 + 16; ++word) {
                expected.push_back(table.word(word).low);
                expected.push_back(table.word(word).high);
            }
        }
        expected.push_back(bootloader::endCommand);
        std::vector<int> values;
        for (const auto &sent : line.sent)
            values.push_back(sent.value);
        QCOMPARE(values, expected);
        QCOMPARE(expected[expected.size() - 3], 99);
        QCOMPARE(expected[expected.size() - 2], 204);

        // The virtual clock adds up fractions; allow for rounding.
        const auto gap
            = [&line](std::size_t index) { return line.sent[index].time - line.sent[index - 1].time + 1e-9; };
        QVERIFY(gap(1) >= 10); // greeting answer, then 10 ms
        QCOMPARE(line.readTimes.size(), 1 + 4 * 33 + 1u);
        for (std::size_t page = 0; page < 4; ++page) {
            const std::size_t command = 1 + page * 35;
            // 10 ms from the answer before (the greeting's, or the byte closing
            // the page before) to the page command, the messages in between included.
            const double sincePageAnswer = line.sent[command].time - line.seenTimes[page * 33] + 1e-9;
            QVERIFY(sincePageAnswer >= 10);
            // Each look at the line moves the virtual clock by 0.05 ms.
            QCOMPARE_LT(sincePageAnswer, std::max(10.0, messageMs) + 0.11);
            QVERIFY(gap(command + 1) >= 2); // address high
            QVERIFY(gap(command + 2) >= 2); // address low
            // Between these only messages were processed.
            QCOMPARE_LT(gap(command + 1), std::max(2.0, messageMs) + 0.01);
            QCOMPARE_LT(gap(command + 2), std::max(2.0, messageMs) + 0.01);
            QVERIFY(gap(command + 3) >= 4); // first low byte
            for (std::size_t word = 0; word < 16; ++word) {
                QVERIFY(gap(command + 4 + 2 * word) >= 2); // high byte after low byte
                QCOMPARE_LT(gap(command + 4 + 2 * word), std::max(2.0, messageMs) + 0.01);
                if (word > 0)
                    QVERIFY(gap(command + 3 + 2 * word) >= 4); // low byte after the last echo
            }
            if (page > 0)
                QVERIFY(line.sent[command].time - line.sent[command - 35].time + 1e-9 >= 112);
        }
        QVERIFY(gap(line.sent.size() - 1) >= 20); // after a page 10 ms, before 203 another 10

        QVERIFY(!result.greetingFailed());
        QVERIFY(line.checkpoints > 4 * 16 * 4);
        QCOMPARE(table.status(), pageDone);
        QCOMPARE(confirmedWords(table), range(0, 47) + range(928, 943));
    }

    // At the fast pace the same bytes go out in the same order, each as soon
    // as the echo it depends on is in: never more than one data byte beyond
    // the echo awaited, a page command only once the byte closing the page
    // before is in, and no fixed wait anywhere.
    void fastPaceSendsTheSameBytesOneAhead_data()
    {
        QTest::addColumn<double>("messageMs");
        QTest::newRow("messages take no time") << 0.0;
        QTest::newRow("messages take longer than a byte") << 1.5;
    }
    void fastPaceSendsTheSameBytesOneAhead()
    {
        QFETCH(double, messageMs);
        FlashTable fixedTable = programTable(41);
        ScriptedBootloader fixed;
        Recorded fixedMarks(fixedTable);
        QVERIFY(transfer(fixed, fixedTable, fixedMarks).success());

        FlashTable table = programTable(41);
        ScriptedBootloader line;
        line.atCheckpoint = [&line, messageMs] {
            line.spend(messageMs);
            return false;
        };
        Recorded marks(table);
        const TransferResult result = transfer(line, table, marks, TransferPace::Fast);
        QVERIFY2(result.success(), failureReason(result).c_str());

        QCOMPARE(line.sent.size(), fixed.sent.size());
        for (std::size_t i = 0; i < line.sent.size(); ++i)
            QCOMPARE(line.sent[i].value, fixed.sent[i].value);
        QCOMPARE(confirmedWords(table), confirmedWords(fixedTable));
        QCOMPARE(table.status(), pageDone);

        // Answers taken: the greeting's, then per page 32 echoes and the closing byte.
        QCOMPARE(line.readTimes.size(), 1 + 4 * 33 + 1u);
        const auto takenBefore = [&line](double time) {
            return std::count_if(line.readTimes.begin(), line.readTimes.end(),
                                 [time](double read) { return read <= time; });
        };
        QVERIFY(line.sent[1].time >= line.readTimes[0]);
        for (std::size_t page = 0; page < 4; ++page) {
            const std::size_t command = 1 + page * 35;
            const auto answersBefore = static_cast<long>(1 + page * 33);
            QCOMPARE(takenBefore(line.sent[command].time), answersBefore);
            for (std::size_t k = 0; k < 32; ++k) {
                const double at = line.sent[command + 3 + k].time;
                // Byte k goes out once the echo of byte k - 2 is in, not before.
                QCOMPARE(takenBefore(at), answersBefore + std::max(0L, long(k) - 1));
            }
        }
        QCOMPARE(line.sent.back().value, bootloader::endCommand);
        QCOMPARE(takenBefore(line.sent.back().time), long(1 + 4 * 33));
        // A page is the line's time for its 32 echoes and the byte after it,
        // plus the messages (about 70 a page): no fixed wait is left.
        QCOMPARE_LT(line.zeit() / 4, 34 * 10.0 / 9.6 + 70 * messageMs + 5);
    }

    // Messages processed while an answer is already waiting count toward the
    // gap after it, as those processed after it is taken do.
    void messagesWithAnAnswerWaitingCountTowardTheNextGap()
    {
        FlashTable table = programTable(2);
        ScriptedBootloader line;
        line.atCheckpoint = [&line] {
            if (!line.pufferleer())
                line.spend(3);
            return false;
        };
        Recorded marks(table);
        QVERIFY(transfer(line, table, marks).success());
        // Page 0: command, address, then word 0 (indices 4, 5) and word 1.
        const double highToNextLow = line.sent[6].time - line.sent[5].time;
        // 2 ms, the two echoes' messages (3 ms each), then the 2 ms since
        // the second echo came have run out already.
        QVERIFY(highToNextLow >= 4);
        QCOMPARE_LT(highToNextLow, 9.0);
    }

    void statusDuringAPage()
    {
        FlashTable table = programTable(2);
        ScriptedBootloader line;
        using Step = std::pair<int, int>;
        QList<Step> seen;
        table.observers.statusChanged = [&] { seen << Step{int(table.status()->step), table.status()->index}; };
        Recorded marks(table);
        QVERIFY(transfer(line, table, marks).success());
        QCOMPARE(seen.size(), 2 * (16 * 6 + 1));
        QCOMPARE(seen.mid(0, 7), (QList<Step>{{12, 0}, {13, 0}, {14, 0}, {15, 0}, {16, 0}, {17, 0}, {12, 1}}));
        QCOMPARE(seen.mid(seen.size() - 3), (QList<Step>{{16, 15}, {17, 15}, {20, 16}}));
    }

    // Faults of the board: never the tick, a reason for each, and the exchange goes on.
    void faults_data()
    {
        QTest::addColumn<int>("greetingAnswer");
        QTest::addColumn<int>("endAnswer");
        QTest::addColumn<bool>("echoHighBytes");
        QTest::addColumn<int>("wrongEchoAt");
        QTest::addColumn<bool>("closePages");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<int>("greetingFailures");
        QTest::addColumn<int>("confirmedCount");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<TransferPace>("pace");

        const QList<int> both{0, 58};
        for (const TransferPace pace : {TransferPace::Fixed, TransferPace::Fast}) {
            const bool fast = pace == TransferPace::Fast;
            const auto row = [fast](const char *name) {
                return &QTest::newRow(qPrintable(QString(fast ? "fast: " : "fixed: ") + name));
            };
            *row("no bootloader") << -1 << -1 << true << -1 << true << QList<int>{} << 1 << 0
                                  << "Bootloader antwortet nicht auf die Begrüßung" << pace;
            *row("wrong greeting, end still answered") << 104 << 11 << true << -1 << true << QList<int>{} << 1 << 0
                                                       << "Falsche Antwort des Bootloaders auf die Begrüßung" << pace;
            // At the fast pace the next low byte is out before the missing echo
            // is missed: its echo comes in the high byte's place.
            *row("low bytes echoed only")
                << 105 << 11 << false << -1 << true << both << 0 << 0
                << (fast ? "Echo falsch beim oberen Byte von Wort 0 auf Seite 0 (Flash-Wort 0)"
                         : "Kein Echo beim oberen Byte von Wort 0 auf Seite 0 (Flash-Wort 0)")
                << pace;
            // At the fast pace a wrong echo cannot be told from a lost one, after
            // which every later echo of the page may belong to another byte:
            // the page's later words stay unmarked.
            *row("one wrong echo per page")
                << 105 << 11 << true << 7 << true << both << 0 << (fast ? 6 : 30)
                << "Echo falsch beim oberen Byte von Wort 3 auf Seite 0 (Flash-Wort 3)" << pace;
            // At the fast pace only the byte closing a page shows that no echo went missing.
            *row("page not closed") << 105 << 11 << true << -1 << false << both << 0 << (fast ? 0 : 32)
                                    << "Seite 0 nicht bestätigt: kein Byte nach dem letzten Wort" << pace;
            *row("end not answered") << 105 << -1 << true << -1 << true << both << 0 << 32
                                     << "Keine Antwort auf das Endekommando" << pace;
            *row("end answered wrong") << 105 << 12 << true << -1 << true << both << 0 << 32
                                       << "Falsche Antwort auf das Endekommando" << pace;
        }
    }

    void faults()
    {
        QFETCH(int, greetingAnswer);
        QFETCH(int, endAnswer);
        QFETCH(bool, echoHighBytes);
        QFETCH(int, wrongEchoAt);
        QFETCH(bool, closePages);
        QFETCH(QList<int>, pages);
        QFETCH(int, greetingFailures);
        QFETCH(int, confirmedCount);
        QFETCH(QString, reason);
        QFETCH(TransferPace, pace);

        FlashTable table = programTable(3);
        ScriptedBootloader line;
        line.greetingAnswer = greetingAnswer;
        line.endAnswer = endAnswer;
        line.echoHighBytes = echoHighBytes;
        line.wrongEchoAt = wrongEchoAt;
        line.closePages = closePages;
        Recorded recorded(table);
        const TransferResult result = transfer(line, table, recorded, pace);

        QVERIFY(!result.success());
        QCOMPARE(QString::fromStdString(failureReason(result)), reason);
        QCOMPARE(line.pages(), pages);
        QCOMPARE(line.sent.back().value, bootloader::endCommand);
        QCOMPARE(int(line.sent.size()), 2 + 35 * int(pages.size()));
        QCOMPARE(int(result.greetingFailed()), greetingFailures);
        QCOMPARE(confirmedWords(table).size(), confirmedCount);
    }

    // The relocation of an empty word 0 leaves -175 and 13 in word 943 (the
    // conversion refuses such a program, the transfer still sends only bytes):
    // 81 and 13 go out, the word is never marked, and the echo of what was sent
    // still counts as confirmed.
    void outOfRangeRelocation()
    {
        FlashTable table;
        table.init();
        table.setWord(1, {1, 2});
        ErsetzeSpruenge(table);
        QCOMPARE(table.word(943), (FlashWord{-175, 13}));
        ScriptedBootloader line;
        Recorded marks(table);
        const TransferResult result = transfer(line, table, marks);
        QVERIFY2(result.success(), failureReason(result).c_str());
        QCOMPARE(line.sent[line.sent.size() - 3].value, 81);
        QCOMPARE(line.sent[line.sent.size() - 2].value, 13);
        QCOMPARE(confirmedWords(table), range(0, 15) + range(928, 942));
    }

    // A table whose last conversion did not reach its end: word 0 would be the
    // program's own jump, and the chip would never start its bootloader again.
    void refusesAnUnfinishedConversion_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("never converted") << QStringList{};
        const QString jump = ":0400000012C0FFFF2C";
        QTest::newRow("bad field on line 3") << QStringList{jump, ":02000400ABCD82", ":02000600zz00"};
        QTest::newRow("too large") << QStringList{jump, ":10075C000102030405060708090A0B0C0D0E0F1005"};
        QTest::newRow("EEPROM data") << QStringList{jump, ":02000004008179", ":010000002AD5"};
        QTest::newRow("damaged record") << QStringList{jump, ":02000400ABCD83"};
        QTest::newRow("no jump at word 0") << QStringList{":02000400ABCD82"};
    }

    void refusesAnUnfinishedConversion()
    {
        QFETCH(QStringList, lines);
        // A good conversion first, as when the transfer button was enabled earlier.
        FlashTable table = programTable(41);
        if (lines.isEmpty()) {
            table.init();
        } else {
            std::vector<std::string> view;
            for (const QString &line : lines)
                view.push_back(line.toStdString());
            try {
                QVERIFY(!convertHex(view, table).complete());
            } catch (const ConversionError &) {
            }
        }
        QVERIFY(!table.conversionComplete());
        ScriptedBootloader line;
        Recorded recorded(table);
        const TransferResult result = transfer(line, table, recorded);
        QVERIFY(result.refused);
        QVERIFY(!result.success());
        QVERIFY(line.sent.empty());
        QVERIFY(!result.greetingFailed());
        QCOMPARE(recorded.progressMaximum, -1);
        QCOMPARE(failureReason(result),
                 std::string(
                     "Die letzte Umsetzung der HEX-Datei ist nicht vollständig; die Tabelle wird nicht übertragen."));
    }

    void pagesSent_data()
    {
        QTest::addColumn<int>("words");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("only the jump at word 0") << 1 << QList<int>{0, 58};
        QTest::newRow("last word 40") << 41 << QList<int>{0, 1, 2, 58};
        QTest::newRow("page 58 twice") << 930 << range(0, 58) + QList<int>{58};
    }

    void pagesSent()
    {
        QFETCH(int, words);
        QFETCH(QList<int>, pages);
        FlashTable table = programTable(words);
        ScriptedBootloader line;
        Recorded recorded(table);
        const TransferResult result = transfer(line, table, recorded);
        QVERIFY(result.success());
        QCOMPARE(line.pages(), pages);
        QCOMPARE(result.pagesSent, int(pages.size()));
        // Every page carries its 16 words from the table, low byte first.
        for (int i = 0; i < pages.size(); ++i) {
            for (int w = 0; w < 16; ++w) {
                const FlashWord &word = table.word(pages[i] * 16 + w);
                const std::size_t at = 1 + 35 * i + 3 + 2 * w;
                QCOMPARE(line.sent[at].value, word.low & 0xFF);
                QCOMPARE(line.sent[at + 1].value, word.high & 0xFF);
            }
        }
        // The bar counts to its maximum and never beyond.
        QCOMPARE(recorded.progressMaximum, int(pages.size()) - 1);
        QCOMPARE(recorded.progressSteps, recorded.progressMaximum);
    }
};

QTEST_APPLESS_MAIN(TestBootloaderTransfer)
#include "test_bootloadertransfer.moc"
