// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/atomicfile.h"
#include "support/filebytes.h"
#include "support/smalldisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using brennwerk::AtomicFile;

namespace {

// The two contents differ in length as well as text, 200 * 22 = 4400 bytes against 300 * 20 =
// 6000, so a mixed or cut-off file matches neither.
const QByteArray earlier = QByteArray("die Werte von gestern\n").repeated(200);
const QByteArray later = QByteArray("die Werte von heute\n").repeated(300);

// A failed check in here marks the test as failed but returns only from this helper; the caller
// goes on. The file is flushed and closed on return, before an AtomicFile opens the same path.
void writeEarlier(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(earlier), earlier.size());
}

// How a save goes wrong.
enum class Fault { FullDisk, NotCommitted };

} // namespace

// Lets the enum travel through a test data column; the macro has to stand at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Fault)

// A file is replaced only once its successor is whole: on Linux and,
// through the Windows calls, under Wine.
class TestAtomicFile : public QObject {
    Q_OBJECT
private slots:
    void writesAndReplaces()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("werte.csv");
        // The first pass creates the file, the second replaces it. Both are checked while the
        // AtomicFile still exists, so commit() itself must have put the content in place, not the
        // destructor.
        for (const QByteArray &content : {earlier, later}) {
            AtomicFile file(path.toStdString());
            file.write(content.constData(), std::size_t(content.size()));
            file.commit();
            QCOMPARE(fileBytes(path), content);
            QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"werte.csv"});
        }
    }

    // Whoever could read the earlier file can read the new one.
    void replacingKeepsTheRights()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows keeps no such rights in the file's mode");
#endif
        QTemporaryDir folder;
        const QString path = folder.filePath("brennwerk.ini");
        writeEarlier(path);
        const auto rights = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(path, rights));
        AtomicFile file(path.toStdString());
        file.write(later.constData(), std::size_t(later.size()));
        file.commit();
        // Qt also reports what the current user may do, as separate user flags that were not part
        // of the rights set above; they are masked out before comparing.
        QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser), rights);
    }

    // A link to the user's file stays a link; the file it leads to is replaced.
    void linkIsFollowed()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows' links are shortcut files, not followed by the system");
#endif
        QTemporaryDir folder;
        const QString target = folder.filePath("werte.csv");
        const QString link = folder.filePath("verknuepft.csv");
        writeEarlier(target);
        QVERIFY(QFile::link(target, link));
        // The save is given the link's path, not the target's. Replacing the link itself would
        // leave the old content in the target and fail both checks below.
        AtomicFile file(link.toStdString());
        file.write(later.constData(), std::size_t(later.size()));
        file.commit();
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(fileBytes(target), later);
    }

    void failedSaveKeepsTheEarlierFile_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("message");
        const QString full = " kann nicht geschrieben werden. Auf dem Datenträger ist kein Platz mehr.";
        QTest::newRow("full disk") << Fault::FullDisk << full;
        // An empty message means that no exception is expected: leaving out commit() is a silent
        // way to give up a save.
        QTest::newRow("dropped before its end") << Fault::NotCommitted << "";
    }

    // Each row breaks one save, then checks the error text, the untouched earlier file and that
    // nothing else is left in the folder.
    void failedSaveKeepsTheEarlierFile()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, message);
        SmallDisk disk;
        if (!disk.ready())
            QSKIP(qPrintable(disk.why()));
        const QString path = disk.filePath("werte.csv");
        writeEarlier(path);
        // Only after the earlier file is written, since that needs room too.
        if (fault == Fault::FullDisk)
            disk.fill();
        QString raised;
        try {
            // Declared inside the try block so that it is destroyed, with or without commit(),
            // before the folder is looked at.
            AtomicFile file(path.toStdString());
            file.write(later.constData(), std::size_t(later.size()));
            if (fault != Fault::NotCommitted)
                file.commit();
        } catch (const std::runtime_error &error) {
            raised = QString::fromUtf8(error.what());
        }
        QCOMPARE(raised, message.isEmpty() ? QString() : "Datei " + path + message);
        QCOMPARE(fileBytes(path), earlier);
        QCOMPARE(disk.files(), QStringList{"werte.csv"});
        // With room again the same save goes through.
        disk.free();
        // A new object for the second attempt; the failed one is already gone.
        AtomicFile file(path.toStdString());
        file.write(later.constData(), std::size_t(later.size()));
        file.commit();
        QCOMPARE(fileBytes(path), later);
    }

    void refusedPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder") << "ordner"
                                  << "Das ist ein Ordner.";
        QTest::newRow("a missing folder") << "fehlt/werte.csv"
                                          << "Datei oder Ordner nicht gefunden.";
    }

    // Here the constructor must throw, before a byte is written, and the message must name the
    // full path and the reason.
    void refusedPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir("ordner"));
        const QString path = folder.filePath(name);
        try {
            AtomicFile file(path.toStdString());
            // QFAIL returns from the test and throws nothing, so the handler below cannot swallow
            // it.
            QFAIL("no error raised");
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromUtf8(error.what()), "Datei " + path + " kann nicht angelegt werden. " + reason);
        }
        // Listing folders as well shows that the missing folder "fehlt" was not created along the
        // way.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"ordner"});
    }
};

QTEST_APPLESS_MAIN(TestAtomicFile)
#include "test_atomicfile.moc"
