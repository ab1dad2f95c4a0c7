// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/programstart.h"

#include <QTest>

// Checks how the numeric result of a program start is judged and put into words. Values below 32
// count as failures, negative ones included, and 32 and above as success. The first test asks for
// both the verdict and the German text, the second only for the verdict around the limit.
class TestProgramStart : public QObject {
    Q_OBJECT
private slots:
    void failureTexts_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::newRow("out of resources") << 0 << "Zuwenig Speicher oder Datei zerstört";
        QTest::newRow("program missing") << 2 << "Programm nicht gefunden";
        QTest::newRow("path missing") << 3 << "Pfad nicht gefunden";
        QTest::newRow("out of memory") << 8 << "Zu wenig Speicherplatz";
        // A value without a text of its own gets the general one with its number in brackets, so
        // 11 stays recognisable in the message.
        QTest::newRow("bad format") << 11 << "Sonstiger Fehler (11)";
        QTest::newRow("access denied") << 5 << "Sonstiger Fehler (5)";
        QTest::newRow("last failure value") << 31 << "Sonstiger Fehler (31)";
        QTest::newRow("negative") << -1 << "Sonstiger Fehler (-1)";
    }
    void failureTexts()
    {
        QFETCH(int, result);
        QFETCH(QString, text);
        // Guards the table itself: a row with 32 or more would stop here before its text is
        // compared.
        QVERIFY(brennwerk::startFailed(result));
        QCOMPARE(QString::fromStdString(brennwerk::startFailureText(result)), text);
    }

    void successStartsAt32_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("failed");
        QTest::newRow("31") << 31 << true;
        QTest::newRow("32") << 32 << false;
        QTest::newRow("33") << 33 << false;
        // The largest 32-bit int, so there is no upper end to success.
        QTest::newRow("large") << 0x7fffffff << false;
    }
    void successStartsAt32()
    {
        QFETCH(int, result);
        QFETCH(bool, failed);
        QCOMPARE(brennwerk::startFailed(result), failed);
    }
};

QTEST_APPLESS_MAIN(TestProgramStart)
#include "test_programstart.moc"
