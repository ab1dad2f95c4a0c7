// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/export/workbookcheck.h"
#include "support/filebytes.h"

#include <QFile>
#include <QTest>
#include <stdexcept>

using namespace brennwerk;

// The read-back that decides whether a written workbook counts as saved.
class TestWorkbookCheck : public QObject {
    Q_OBJECT
private slots:
    // An empty reason marks the workbook that must pass. Each of the others is damaged in its own
    // way, and the message has to name the unreadable directory or the very part that is broken.
    void damagedWorkbooksAreRefused_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("reason");
        QTest::newRow("whole") << "workbook.xlsx"
                               << "";
        QTest::newRow("archive cut short") << "workbook_truncated.xlsx"
                                           << "ihr Inhaltsverzeichnis ist nicht lesbar";
        QTest::newRow("a flipped bit in the sheet") << "workbook_flipped.xlsx"
                                                    << "der Teil xl/worksheets/sheet1.xml ist beschädigt";
        // Packed whole, with the checksum of what its temporary file held.
        QTest::newRow("a part cut in its temporary file") << "workbook_cut_part.xlsx"
                                                          << "der Teil xl/theme/theme1.xml ist beschädigt";
    }

    void damagedWorkbooksAreRefused()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, reason);
        // The macro is a string literal and is joined with "/" at compile time, so it has to be
        // defined by the build.
        const QString path = QStringLiteral(BRENNWERK_TEST_DATA "/") + fixture;
        const QByteArray before = fileBytes(path);
        // Stops a missing or empty fixture here, before its failure could be taken for a verdict
        // on the workbook.
        QVERIFY(!before.isEmpty());
        QString message;
        // A workbook that passes throws nothing and leaves the message empty, which is what the
        // "whole" row compares with.
        try {
            verifyWorkbook(path.toStdString());
        } catch (const std::runtime_error &error) {
            message = QString::fromUtf8(error.what());
        }
        if (reason.isEmpty())
            QCOMPARE(message, QString());
        else
            QCOMPARE(message,
                     "Datei " + path
                         + " kann nicht geschrieben werden. Die geschriebene Arbeitsmappe ist "
                           "unvollständig: "
                         + reason + ".");
        // Checking must only read: the file has to be the same byte for byte afterwards, whether
        // it passed or was refused.
        QCOMPARE(fileBytes(path), before);
    }
};

QTEST_APPLESS_MAIN(TestWorkbookCheck)
#include "test_workbookcheck.moc"
