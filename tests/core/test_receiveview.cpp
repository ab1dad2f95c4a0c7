// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/values/receiveview.h"

#include <QTest>

using namespace brennwerk;

namespace {

// Plays a run the way the window shows it: byte values, each with the time
// it came after an @ (0 without), and "+b", "-b", "+s", "-s" turning the
// line breaks and the time stamps on and off; then a stop.
QString run(DisplayForm form, ViewOptions options, const QString &script)
{
    // One view lives through the whole script, since what a byte does can depend on those before
    // it, as with an LF after a CR.
    ReceiveView view(form);
    std::string shown;
    for (const QString &token : script.split(' ', Qt::SkipEmptyParts)) {
        // Byte values carry no sign, so a leading + or - marks a switch. The last letter picks the
        // option: "+b" sets breakLines to true, "-s" sets timeStamps to false. The change is made
        // to this function's own copy and counts from the next byte on.
        if (token.startsWith('+') || token.startsWith('-')) {
            (token.endsWith('b') ? options.breakLines : options.timeStamps) = token.startsWith('+');
            continue;
        }
        const QStringList parts = token.split('@');
        const int byte = parts[0].toInt();
        // The step's parts are added in a fixed order: the stamp opens the line, the piece
        // follows, the line end closes it. Each may be missing; an LF that completes a CR LF
        // brings none of them.
        const ViewStep step = view.take(std::uint8_t(byte), form, options);
        if (step.stamp)
            shown += timeStamp(parts.value(1, "0").toDouble());
        if (step.piece)
            shown += displayPiece(*step.piece, byte);
        if (step.lineEnd)
            shown += ReceiveLine::lineEnd;
    }
    // The stop adds its line end whatever came before, so each expected view ends in one, even for
    // an empty script.
    shown += ReceiveLine::lineEnd;
    return QString::fromStdString(shown);
}

QString repeated(const QString &value, int count)
{
    // The values are joined by single blanks with none at the end, so callers that append more
    // bytes start with a blank of their own.
    return QStringList(count, value).join(' ');
}

} // namespace

// Each row of lines() is a script played through run() and compared as one string, so line breaks,
// stamps and blanks are all checked together. The stamps() rows check the stamp's text alone.
class TestReceiveView : public QObject {
    Q_OBJECT
private slots:
    void lines_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("breakLines");
        QTest::addColumn<bool>("timeStamps");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("view");
        const int text = int(DisplayForm::Text);
        const int decimal = int(DisplayForm::Decimal);
        const QString x71(71, 'x');
        QTest::newRow("as before: CR and LF are blanks") << text << false << false << "65 13 10 66"
                                                         << "A  B\r\n";
        // The CR ends the line and the LF right after it is swallowed. In the other order, as in
        // "LF CR" below, each byte ends a line.
        QTest::newRow("CR LF ends a line") << text << true << false << "65 66 13 10 67"
                                           << "AB\r\nC\r\n";
        QTest::newRow("CR alone") << text << true << false << "65 13 67"
                                  << "A\r\nC\r\n";
        QTest::newRow("LF alone") << text << true << false << "65 10 67"
                                  << "A\r\nC\r\n";
        QTest::newRow("LF CR is two line ends") << text << true << false << "65 10 13 67"
                                                << "A\r\n\r\nC\r\n";
        QTest::newRow("CR CR is two") << text << true << false << "65 13 13 67"
                                      << "A\r\n\r\nC\r\n";
        QTest::newRow("an empty line between") << text << true << false << "65 13 10 13 10 67"
                                               << "A\r\n\r\nC\r\n";
        // The 71st character already brings a line end, so the CR LF that follows only confirms
        // it. Without that rule the view would show an empty line the sender never sent.
        QTest::newRow("CR LF after 71 characters adds no empty line")
            << text << true << false << repeated("120", 71) + " 13 10 121" << x71 + "\r\ny\r\n";
        QTest::newRow("LF after 71 characters as well")
            << text << true << false << repeated("120", 71) + " 10 121" << x71 + "\r\ny\r\n";
        // The break at 71 absorbs one line end only: the first CR goes with it, the second makes
        // the empty line.
        QTest::newRow("a second CR after 71 is an empty line")
            << text << true << false << repeated("120", 71) + " 13 13 121" << x71 + "\r\n\r\ny\r\n";
        QTest::newRow("the 71-character break stays")
            << text << true << false << repeated("120", 72) << x71 + "\r\nx\r\n";
        QTest::newRow("number runs show CR and LF as numbers") << decimal << true << false << "65 13 10"
                                                               << "065 013 010 \r\n";
        // The first 13 comes while breaks are off and shows as a blank; after "+b" the second 13
        // ends the line.
        QTest::newRow("breaks turned on within a line") << text << false << false << "65 13 +b 66 13 67"
                                                        << "A B\r\nC\r\n";

        QTest::newRow("stamps: each line its first byte's time")
            << text << true << true << "65@0 66@0.1 13@0.2 10@0.2 67@1.25 68@2"
            << "[    0,000] AB\r\n[    1,250] CD\r\n";
        QTest::newRow("stamps: an empty line has its line end's time")
            << text << true << true << "65@0 13@0.1 13@0.3 66@0.5"
            << "[    0,000] A\r\n[    0,300] \r\n[    0,500] B\r\n";
        // The line end comes with the 71st byte, but the next stamp waits for the byte that opens
        // the new line, hence 2,500 and not 1,000. The stamp's own characters don't count towards
        // the 71.
        QTest::newRow("stamps: the 72nd character's line")
            << text << false << true << repeated("120@1", 71) + " 121@2.5"
            << "[    1,000] " + x71 + "\r\n[    2,500] y\r\n";
        // A number takes four characters with its blanks, so 17 of them make 68 and an 18th would
        // pass 71.
        QTest::newRow("stamps: number lines") << decimal << false << true << repeated("1@3", 17) + " 2@4"
                                              << "[    3,000] " + repeated("001", 17) + " \r\n[    4,000] 002 \r\n";
        // The line begun by 65 stays without a stamp, because only a line's first byte can bring
        // one.
        QTest::newRow("stamps turned on within a line begin with the next")
            << text << true << false << "65 +s 66@1 13@1 67@2"
            << "AB\r\n[    2,000] C\r\n";
        QTest::newRow("stamps turned off") << text << true << true << "65@1 13@1 -s 66@2"
                                           << "[    1,000] A\r\nB\r\n";
        QTest::newRow("a run without a byte") << text << true << true << ""
                                              << "\r\n";
    }
    void lines()
    {
        QFETCH(int, form);
        QFETCH(bool, breakLines);
        QFETCH(bool, timeStamps);
        QFETCH(QString, script);
        QFETCH(QString, view);
        // The braces fill the options in the order breakLines, timeStamps; swapping them would
        // compile and test the wrong switch.
        QCOMPARE(run(DisplayForm(form), {breakLines, timeStamps}, script), view);
    }

    void stamps_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("stamp");
        // The number is padded with blanks to nine characters, with a decimal comma and three
        // places, so stamps line up below each other.
        QTest::newRow("start") << 0.0 << "[    0,000] ";
        QTest::newRow("a float's 1.25") << double(1.25f) << "[    1,250] ";
        QTest::newRow("rounded to the millisecond") << 0.0996 << "[    0,100] ";
        QTest::newRow("an hour") << 3600.0005 << "[ 3600,001] ";
        // Ten characters here: the width is a minimum, and a longer time is shown in full instead
        // of being cut.
        QTest::newRow("past a day, wider") << 100000.0 << "[100000,000] ";
        // A negative time is shown as zero.
        QTest::newRow("never before the run") << -0.2 << "[    0,000] ";
    }
    void stamps()
    {
        QFETCH(double, seconds);
        QFETCH(QString, stamp);
        QCOMPARE(QString::fromStdString(timeStamp(seconds)), stamp);
    }
};

QTEST_APPLESS_MAIN(TestReceiveView)
#include "test_receiveview.moc"
