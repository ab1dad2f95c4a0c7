// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/values/intconv.h"

#include <QTest>

using brennwerk::ConversionError;
using brennwerk::strToInt;

// Checks the conversion of typed text to a 32-bit integer and the German error for text that is
// none. One table lists accepted spellings, the second refused ones, and the third looks at how
// control bytes appear in the message. Refusal means a ConversionError, so the two failing tests
// treat a normal return as a failure.
class TestIntConv : public QObject {
    Q_OBJECT
private slots:
    void converts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("decimal") << QByteArray("255") << 255;
        QTest::newRow("leading blanks") << QByteArray("   42") << 42;
        QTest::newRow("plus") << QByteArray("+7") << 7;
        QTest::newRow("minus") << QByteArray("-2") << -2;
        QTest::newRow("dollar hex") << QByteArray("$1F") << 31;
        QTest::newRow("dollar lower") << QByteArray("$ff") << 255;
        QTest::newRow("0x hex") << QByteArray("0x10") << 16;
        QTest::newRow("0X hex") << QByteArray("0XaB") << 171;
        // The sign stands before the hex prefix: "$10" is 16, then negated.
        QTest::newRow("negative hex") << QByteArray("-$10") << -16;
        // Hex digits may fill all 32 bits, and the top bit then makes the result negative:
        // $FFFFFFFF is -1, though it exceeds 2147483647.
        QTest::newRow("hex wraps") << QByteArray("$FFFFFFFF") << -1;
        // Its digits alone are one too large for an int, as the overflow row below shows, so the
        // sign has to count in the range check. The expected value is computed because 2147483648
        // is no int literal.
        QTest::newRow("int min") << QByteArray("-2147483648") << int(-2147483647 - 1);
        QTest::newRow("leading zeros") << QByteArray("007") << 7;
    }
    void converts()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, value);
        QCOMPARE(strToInt(text.toStdString()), value);
    }

    void refuses_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("blanks only") << QByteArray("   ");
        QTest::newRow("word") << QByteArray("drei");
        // Blanks are accepted in front but not behind.
        QTest::newRow("trailing blank") << QByteArray("12 ");
        QTest::newRow("dollar alone") << QByteArray("$");
        QTest::newRow("sign alone") << QByteArray("-");
        QTest::newRow("bad hex digit") << QByteArray("$1G");
        QTest::newRow("decimal overflow") << QByteArray("2147483648");
        // Nine hex digits, one more than 32 bits can hold; $FFFFFFFF is the last that fits.
        QTest::newRow("hex overflow") << QByteArray("$100000000");
        // A tab is not skipped as a leading blank is.
        QTest::newRow("tab") << QByteArray("\t1");
        QTest::newRow("0x alone") << QByteArray("0x");
    }
    void refuses()
    {
        QFETCH(QByteArray, text);
        try {
            strToInt(text.toStdString());
            QFAIL("no error raised");
        } catch (const ConversionError &error) {
            // The message shows a tab as the four characters \x09, so the expected text needs the
            // same change before it is compared.
            const QString shown = QString::fromUtf8(text).replace('\t', "\\x09");
            QCOMPARE(QString::fromUtf8(error.what()), QString("'%1' ist kein gültiger Integerwert").arg(shown));
        }
    }

    // A NUL ended the shown text ("'$"): control bytes appear escaped, the rest of the field stays.
    void messageShowsControlBytes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        // The octal escape ends after three digits, so these are the four bytes "$", "1", NUL and
        // "2". The explicit length keeps what lies behind the NUL.
        QTest::newRow("NUL inside") << QByteArray("$1\0002", 4) << "'$1\\x002' ist kein gültiger Integerwert";
        QTest::newRow("NUL first") << QByteArray("$\0", 2) << "'$\\x00' ist kein gültiger Integerwert";
        QTest::newRow("escape and delete") << QByteArray("$\x1b\x7f") << "'$\\x1B\\x7F' ist kein gültiger Integerwert";
        // The bytes of a UTF-8 letter lie above 0x7F and are not treated as control bytes.
        QTest::newRow("umlaut stays") << QByteArray("$ä") << "'$ä' ist kein gültiger Integerwert";
    }
    void messageShowsControlBytes()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        try {
            strToInt(std::string(text.constData(), std::size_t(text.size())));
            QFAIL("no error raised");
        } catch (const ConversionError &error) {
            // what() is read up to its first NUL, so a raw NUL in the message would cut off the
            // rest of the text here.
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
    }
};

QTEST_APPLESS_MAIN(TestIntConv)
#include "test_intconv.moc"
