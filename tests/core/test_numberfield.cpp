// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/values/intconv.h"
#include "core/values/numberfield.h"

#include <QTest>

using brennwerk::numberFieldBytes;

// Checks how a field of typed numbers becomes a row of bytes. The field is split at blanks and
// commas, each part is converted as an integer, and each result has to lie between 0 and 255. A
// part that is no integer gives a ConversionError, one outside the range a ByteRangeError that
// also carries its position. One table covers the bytes given, the other the error type, text and
// position.
class TestNumberField : public QObject {
    Q_OBJECT
private slots:
    void bytes_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("one") << "255" << QByteArray("\xFF");
        QTest::newRow("one with the field's blanks and sign") << "  +0x41" << QByteArray("A");
        QTest::newRow("every form, apart by blanks") << "12 34 $FF 0x10" << QByteArray("\x0C\x22\xFF\x10");
        QTest::newRow("commas") << "1,2,3" << QByteArray("\x01\x02\x03");
        // Separators in a row count as one, so the ",," makes no empty number; 65, 66 and 67 are
        // the letters A, B and C.
        QTest::newRow("commas and blanks, several in a row") << " 65 , 66,,  67  " << QByteArray("ABC");
        // strToInt refuses "12 " on its own, but here the blank is a separator and is gone before
        // the conversion.
        QTest::newRow("a trailing blank") << "12 " << QByteArray("\x0C");
        // Built by count, since a string literal would end at its first zero byte.
        QTest::newRow("zero") << "0 0" << QByteArray(2, '\0');
    }
    void bytes()
    {
        QFETCH(QString, field);
        QFETCH(QByteArray, bytes);
        const std::vector<std::uint8_t> got = numberFieldBytes(field.toStdString());
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(got.data()), qsizetype(got.size())), bytes);
    }

    // Nothing is given when any number is wrong; the error names the first.
    void refusals_data()
    {
        QTest::addColumn<QString>("field");
        // Tells which of the two error types is expected; the position is compared just for range
        // errors, so the 0 in the other rows is a filler.
        QTest::addColumn<bool>("range");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("position");
        // With a single part the message quotes the field as typed, leading blank included. With
        // several parts it quotes the faulty one alone, as in the "zwei" row.
        QTest::newRow("one, no integer: the whole field")
            << " abc" << false << "' abc' ist kein gültiger Integerwert" << 0;
        QTest::newRow("blanks only") << "   " << false << "'   ' ist kein gültiger Integerwert" << 0;
        QTest::newRow("commas only") << ",," << false << "',,' ist kein gültiger Integerwert" << 0;
        QTest::newRow("empty") << "" << false << "'' ist kein gültiger Integerwert" << 0;
        QTest::newRow("the second of three") << "1 zwei 3" << false << "'zwei' ist kein gültiger Integerwert" << 0;
        QTest::newRow("a sign apart from its digits") << "- 5" << false << "'-' ist kein gültiger Integerwert" << 0;
        // 300 stands first, yet the error names "x": text that is no integer takes precedence over
        // a number out of range, wherever it stands.
        QTest::newRow("no integer before one out of range")
            << "300 x" << false << "'x' ist kein gültiger Integerwert" << 0;
        QTest::newRow("256 alone") << "256" << true << "'256' liegt nicht zwischen 0 und 255" << 1;
        QTest::newRow("-1 alone") << "-1" << true << "'-1' liegt nicht zwischen 0 und 255" << 1;
        // Positions count from 1, and the number is quoted as it was typed, not as 256.
        QTest::newRow("the third, in hex") << "1 2 $100 4" << true << "'$100' liegt nicht zwischen 0 und 255" << 3;
        // $FFFFFFFF converts without error to -1, so it is the range check that has to refuse it.
        QTest::newRow("hex that wraps to a negative")
            << "1,$FFFFFFFF" << true << "'$FFFFFFFF' liegt nicht zwischen 0 und 255" << 2;
    }
    void refusals()
    {
        QFETCH(QString, field);
        QFETCH(bool, range);
        QFETCH(QString, message);
        QFETCH(int, position);
        try {
            numberFieldBytes(field.toStdString());
            QFAIL("no error");
        } catch (const brennwerk::ByteRangeError &error) {
            QVERIFY(range);
            QCOMPARE(QString::fromUtf8(error.what()), message);
            QCOMPARE(int(error.position()), position);
        } catch (const brennwerk::ConversionError &error) {
            QVERIFY(!range);
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
    }
};

QTEST_APPLESS_MAIN(TestNumberField)
#include "test_numberfield.moc"
