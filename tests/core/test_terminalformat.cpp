// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/values/terminalformat.h"

#include "core/system/codepage.h"
#include "core/values/sendtext.h"

#include <QTest>

using namespace brennwerk;

namespace {

// Plays a receive run the way the window does: a script of byte values and of
// form switches ("t", "d", "h" select Text, Zahl (dezimal), Zahl (hex)), then a stop.
QString run(DisplayForm start, const QString &script)
{
    // The selected form is kept apart from the line, which was started with its own: the line
    // decides for each byte how far a later selection counts.
    DisplayForm selected = start;
    ReceiveLine line(start);
    std::string view;
    for (const QString &token : script.split(' ', Qt::SkipEmptyParts)) {
        // A switch shows nothing by itself; it only changes what the next take() is given.
        if (token == "t" || token == "d" || token == "h") {
            selected = token == "t" ? DisplayForm::Text : token == "d" ? DisplayForm::Decimal : DisplayForm::Hex;
            continue;
        }
        view += displayPiece(line.take(selected), token.toInt());
        // Asked after each byte, so the line end follows the filling byte at once and does not
        // wait for the next one. endLine() then starts the count afresh.
        if (line.full()) {
            view += ReceiveLine::lineEnd;
            line.endLine();
        }
    }
    view += ReceiveLine::lineEnd;
    return QString::fromStdString(view);
}

QString repeated(const QString &value, int count)
{
    return QStringList(count, value).join(' ');
}

} // namespace

// The terminal in both directions: runs() covers how received bytes are laid out, the other tests
// cover which characters can be sent and how a refusal is worded.
class TestTerminalFormat : public QObject {
    Q_OBJECT
private slots:
    void runs_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("view");
        const int text = int(DisplayForm::Text);
        const int decimal = int(DisplayForm::Decimal);
        const int hex = int(DisplayForm::Hex);
        QTest::newRow("text, control bytes as spaces") << text << "65 66 13 10"
                                                       << "AB  \r\n";
        // Byte 128 is the euro sign, and 129, which has no character in the code page, passes as
        // U+0081. Byte 31 turns into a blank, while 127 is kept as it is.
        QTest::newRow("text, Windows-1252 characters")
            << text << "128 228 129 255 127 31 32" << QString::fromUtf8("€ä\u0081ÿ\x7f  \r\n");
        // Two line ends: one from the 71st character, one from the stop, which does not check
        // whether the line is already empty.
        QTest::newRow("text, 71 bytes fill a line") << text << repeated("120", 71) << QString(71, 'x') + "\r\n\r\n";
        QTest::newRow("text, the 72nd begins a line") << text << repeated("120", 72) << QString(71, 'x') + "\r\nx\r\n";
        QTest::newRow("decimal 7 and 255") << decimal << "7 255"
                                           << "007 255 \r\n";
        QTest::newRow("hex 7 and 255") << hex << "7 255"
                                       << "07  FF  \r\n";
        // The blank after the 17th number stays in front of the line end.
        QTest::newRow("numbers, 17 fill a line, the 18th begins one")
            << decimal << repeated("1", 18) << repeated("001", 17) + " \r\n001 \r\n";
        // "010 " and "0A  " are both four characters wide, so the forms can change within a line
        // without upsetting the count.
        QTest::newRow("decimal to hex on the same line") << decimal << "10 h 10 d 10"
                                                         << "010 0A  010 \r\n";
        // A run begun with numbers never turns to text: with Text selected, 65 appears as hex 41.
        QTest::newRow("text selected in a number run shows hex") << decimal << "65 t 65"
                                                                 << "065 41  \r\n";
        // The reverse also holds: a run begun as text ignores both number forms.
        QTest::newRow("a text run keeps its form") << text << "65 d 66 h 67"
                                                   << "ABC\r\n";
        QTest::newRow("start and stop without a byte") << hex << ""
                                                       << "\r\n";
    }

    void runs()
    {
        QFETCH(int, start);
        QFETCH(QString, script);
        QFETCH(QString, view);
        QCOMPARE(run(DisplayForm(start), script), view);
    }

    // What the terminal sends is what it would show, byte for byte.
    void sentTextCodePage()
    {
        // All 256 values make the round trip, control bytes and the zero byte included, so no two
        // bytes may share a character.
        for (int byte = 0; byte < 256; ++byte) {
            const auto shown = QString::fromStdString(windows1252ToUtf8(static_cast<unsigned char>(byte)));
            QCOMPARE(toWindows1252(shown.toStdU32String()), std::string(1, char(byte)));
        }
        // A character the code page lacks becomes one question mark. The second one needs two
        // UTF-16 units but still counts once, as the text is handed over in whole code points.
        QCOMPARE(toWindows1252(U"\u2192\U0001F600"), std::string("??"));
    }

    // "Sende Text" sends a text the code page carries, and refuses one that
    // holds characters it lacks, naming each once.
    void sentText_data()
    {
        // An empty "named" marks a text that is accepted; otherwise the bytes are expected to be
        // empty, so a refused text is not sent in part.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("named");
        // The literal is split before the "e", which would otherwise be read as another hex digit
        // of \xDF.
        QTest::newRow("Windows-1252 all through") << QString::fromUtf8("Grüße € á")
                                                  << QByteArray("Gr\xFC\xDF"
                                                                "e \x80 \xE1")
                                                  << "";
        // Three characters, two names, in the order of their first appearance; with more than one
        // the sentence changes to the plural.
        QTest::newRow("two scripts, each character once") << QString::fromUtf8("日本日") << QByteArray()
                                                          << "Diese Zeichen können nicht über die Schnittstelle gehen: "
                                                             "„日“ (U+65E5), „本“ (U+672C).";
        QTest::newRow("beyond 16 bits") << QString::fromUtf8("\U0001F600") << QByteArray()
                                        << "Dieses Zeichen kann nicht über die Schnittstelle gehen: „\U0001F600“ "
                                           "(U+1F600).";
        // A combining mark can't stand alone, so the message sets it on a dotted circle, U+25CC.
        // The "q" can be sent and is not named.
        QTest::newRow("an accent with no letter of its own")
            << QString::fromUtf8("q\u0303") << QByteArray()
            << "Dieses Zeichen kann nicht über die Schnittstelle gehen: „\u25CC\u0303“ (U+0303).";
        // A zero-width space would leave the quotation marks looking empty, so only its number is
        // given.
        QTest::newRow("an invisible character by its number")
            << QString::fromUtf8("a\u200Bb") << QByteArray()
            << "Dieses Zeichen kann nicht über die Schnittstelle gehen: U+200B.";
    }
    void sentText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, named);
        const SendText sent = sendText(text.toStdU32String());
        QCOMPARE(QByteArray::fromStdString(sent.bytes), bytes);
        const QString refusal = QString::fromStdString(sent.refusal);
        // Only the start of the refusal is fixed, through "Gesendet wurde nichts."; what follows
        // may change without breaking this test.
        if (named.isEmpty())
            QCOMPARE(refusal, QString());
        else
            QVERIFY2(refusal.startsWith(named + " Gesendet wurde nichts."), qPrintable(refusal));
    }
};

QTEST_APPLESS_MAIN(TestTerminalFormat)
#include "test_terminalformat.moc"
