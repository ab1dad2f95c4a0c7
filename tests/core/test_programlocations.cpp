// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/programlocations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <unistd.h>

// Where the files lie, with the environment under the test's control.
class TestProgramLocations : public QObject {
    Q_OBJECT
private slots:
    // The test framework runs this before each data row, so no row sees the folders, permissions
    // or variables another one left behind.
    void init()
    {
        // Assigning a new object gives the row an empty folder of its own.
        m_temp = std::make_unique<QTemporaryDir>();
        // Values from the shell that starts the tests would otherwise take part in the search, and
        // the rows that expect the defaults would fail.
        for (const char *name : {"BRENNWERK_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"})
            qunsetenv(name);
        // Only the path is set; the folder home is not created, since the tests compare paths as
        // text.
        qputenv("HOME", m_temp->filePath("home").toUtf8());
        QVERIFY(QDir(m_temp->path()).mkpath("bin"));
    }
    // Destroying the QTemporaryDir deletes the folder with its contents, which needs write
    // permission in bin.
    void cleanup() { m_temp.reset(); }

    // The situation is more than a label: settingsFile() picks its setup steps by the words at its
    // start, its end or within it, so a reworded entry changes what is set up. The expected path
    // is relative to the temporary folder.
    void settingsFile_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("expected");
        QTest::newRow("writable folder of the executable") << "writable"
                                                           << "bin/brennwerk.ini";
        QTest::newRow("file beside a read-only executable") << "read-only with file"
                                                            << "bin/brennwerk.ini";
        QTest::newRow("installed copy: user's config folder") << "installed"
                                                              << "home/.config/brennwerk/brennwerk.ini";
        QTest::newRow("installed copy with a file beside it") << "installed with file"
                                                              << "home/.config/brennwerk/brennwerk.ini";
        QTest::newRow("read-only: user's config folder") << "read-only"
                                                         << "home/.config/brennwerk/brennwerk.ini";
        QTest::newRow("read-only: XDG_CONFIG_HOME") << "read-only, XDG_CONFIG_HOME"
                                                    << "xdg/brennwerk/brennwerk.ini";
        QTest::newRow("relative XDG_CONFIG_HOME ignored") << "read-only, relative XDG_CONFIG_HOME"
                                                          << "home/.config/brennwerk/brennwerk.ini";
        QTest::newRow("BRENNWERK_HOME first") << "BRENNWERK_HOME"
                                              << "elsewhere/brennwerk.ini";
    }
    void settingsFile()
    {
        QFETCH(QString, situation);
        QFETCH(QString, expected);
        const QString bin = m_temp->filePath("bin");
        if (situation.startsWith("read-only")) {
            // Permission bits do not hold root back, so bin would stay writable and the read-only
            // rows would expect the wrong file.
            if (::geteuid() == 0)
                QSKIP("root writes every folder; the ordinary-user test covers this");
            // Reading and entering stay allowed, only writing is taken away.
            QVERIFY(QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner));
        }
        if (situation == "read-only with file") {
            // A file can't be created in a folder without write permission, so the permission
            // comes back just for this step and is then removed again.
            QVERIFY(QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QFile(bin + "/brennwerk.ini").open(QIODevice::WriteOnly);
            QVERIFY(QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner));
        }
        if (situation.startsWith("installed")) {
            // This file beside the executable is what sets the installed rows apart from the plain
            // writable one. With it, even a brennwerk.ini in bin is passed over for the one in the
            // user's folder.
            QVERIFY(QFile(bin + "/Deinstallieren.exe").open(QIODevice::WriteOnly));
            if (situation.endsWith("with file"))
                QVERIFY(QFile(bin + "/brennwerk.ini").open(QIODevice::WriteOnly));
        }
        // Matches two rows: the absolute path is expected to be used, while the bare "xdg" is
        // expected to give way to the folder under HOME.
        if (situation.contains("XDG_CONFIG_HOME"))
            qputenv("XDG_CONFIG_HOME", situation.contains("relative") ? "xdg" : m_temp->filePath("xdg").toUtf8());
        if (situation == "BRENNWERK_HOME")
            qputenv("BRENNWERK_HOME", m_temp->filePath("elsewhere").toUtf8());
        const std::string path = brennwerk::programlocations::settingsFile(bin.toStdString());
        // Must come before the comparison, because a failing QCOMPARE leaves the function at once
        // and cleanup() would then face a folder it can't empty.
        QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(QString::fromStdString(path), m_temp->filePath(expected));
    }

    // The rows are built before init() has made the folder, so "@" holds its place and
    // documentFolders() fills in the real path.
    void documentFolders_data()
    {
        QTest::addColumn<QByteArray>("dataHome");
        QTest::addColumn<QByteArray>("dataDirs");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("defaults") << QByteArray() << QByteArray()
                                  << QStringList{"@/bin/", "@/home/.local/share/brennwerk/",
                                                 "/usr/local/share/brennwerk/", "/usr/share/brennwerk/"};
        QTest::newRow("set, relative and empty entries left out")
            << QByteArray("@/data") << QByteArray("/opt/share::relative:/usr/share/")
            << QStringList{"@/bin/", "@/data/brennwerk/", "/opt/share/brennwerk/", "/usr/share/brennwerk/"};
    }
    void documentFolders()
    {
        QFETCH(QByteArray, dataHome);
        QFETCH(QByteArray, dataDirs);
        QFETCH(QStringList, expected);
        const QByteArray root = m_temp->path().toUtf8();
        // An empty value means the variable stays unset, which is how the first row reaches the
        // defaults.
        if (!dataHome.isEmpty())
            qputenv("XDG_DATA_HOME", dataHome.replace('@', root));
        if (!dataDirs.isEmpty())
            qputenv("XDG_DATA_DIRS", dataDirs);
        QStringList folders;
        for (const std::string &folder :
             brennwerk::programlocations::documentFolders(m_temp->filePath("bin").toStdString()))
            folders << QString::fromStdString(folder);
        // The list is compared with its order, from the program's folder through the user's to the
        // system's, and each entry ends in a single slash: "/usr/share/" becomes
        // "/usr/share/brennwerk/".
        expected.replaceInStrings("@", m_temp->path());
        QCOMPARE(folders, expected);
        // The user's own documents go to the user's data folder.
        QCOMPARE(QString::fromStdString(
                     brennwerk::programlocations::userDocumentFolder(m_temp->filePath("bin").toStdString())),
                 expected[1]);
    }

private:
    std::unique_ptr<QTemporaryDir> m_temp;
};

QTEST_APPLESS_MAIN(TestProgramLocations)
#include "test_programlocations.moc"
