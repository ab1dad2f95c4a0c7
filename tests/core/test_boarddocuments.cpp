// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/boarddocuments.h"

#include <QTest>

using brennwerk::BoardPicture;

// Checks the text of the command line that opens a board picture in Paint, row by row, against the
// exact string expected. Only the returned string is compared, so no program or picture file has
// to exist.
class TestBoardDocuments : public QObject {
    Q_OBJECT
private slots:
    void paintCommandLines_data()
    {
        QTest::addColumn<BoardPicture>("picture");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("commandLine");
        // The folder ends in a backslash and the file name follows it directly.
        QTest::newRow("layout, one blank") << BoardPicture::Layout << R"(C:\Programme\Brennwerk\)"
                                           << R"(mspaint.exe "C:\Programme\Brennwerk\bestueckbild.jpg")";
        // The second blank after mspaint.exe is part of the expected text; the comparison is
        // exact, so a single blank fails this row.
        QTest::newRow("circuit, two blanks") << BoardPicture::Circuit << R"(C:\Programme\Brennwerk\)"
                                             << R"(mspaint.exe  "C:\Programme\Brennwerk\verdrahtbild.jpg")";
        QTest::newRow("folder with blanks stays inside the quotes")
            << BoardPicture::Layout << R"(C:\Program Files\Brenn werk\)"
            << R"(mspaint.exe "C:\Program Files\Brenn werk\bestueckbild.jpg")";
    }
    void paintCommandLines()
    {
        QFETCH(BoardPicture, picture);
        QFETCH(QString, folder);
        QFETCH(QString, commandLine);
        QCOMPARE(QString::fromStdString(brennwerk::paintCommandLine(picture, folder.toStdString())), commandLine);
    }
};

QTEST_APPLESS_MAIN(TestBoardDocuments)
#include "test_boarddocuments.moc"
