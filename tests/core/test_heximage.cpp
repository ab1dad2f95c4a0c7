// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/hex/heximage.h"
#include "support/filebytes.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace brennwerk;

namespace {

std::vector<std::uint8_t> randomBytes(std::size_t size, quint32 seed)
{
    QRandomGenerator generator(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto &byte : bytes)
        byte = static_cast<std::uint8_t>(generator.bounded(256));
    return bytes;
}

QByteArray toByteArray(const std::vector<std::uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

} // namespace

class TestHexImage : public QObject {
    Q_OBJECT
private:
    QString m_srecCat;
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    bool srecCat(const QStringList &arguments)
    {
        QProcess process;
        process.start(m_srecCat, arguments);
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            qWarning() << "srec_cat failed:" << process.readAllStandardError();
            return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        m_srecCat = QStandardPaths::findExecutable(QStringLiteral("srec_cat"));
        if (m_srecCat.isEmpty())
            QSKIP("srec_cat (Debian package srecord) is not installed");
        QVERIFY(m_dir.isValid());
    }

    void writtenFileReadsBackInSrecCat_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("skipErased");
        QTest::addColumn<bool>("withErasedRuns");
        QTest::newRow("flash image") << 2048 << false << false;
        QTest::newRow("short last record") << 2045 << false << false;
        QTest::newRow("past 64 KiB, linear address records") << 70000 << false << false;
        QTest::newRow("erased runs skipped") << 2048 << true << true;
        QTest::newRow("erased runs kept") << 2048 << false << true;
    }
    void writtenFileReadsBackInSrecCat()
    {
        QFETCH(int, size);
        QFETCH(bool, skipErased);
        QFETCH(bool, withErasedRuns);
        auto bytes = randomBytes(std::size_t(size), quint32(size));
        if (withErasedRuns)
            std::fill(bytes.begin() + 100, bytes.begin() + 900, 0xFF);
        const auto hex = path(QStringLiteral("written.hex"));
        const auto binary = path(QStringLiteral("written.bin"));
        writeHexImage(hex.toStdString(), bytes, skipErased);

        QVERIFY(srecCat({hex, QStringLiteral("-intel"), QStringLiteral("-fill"), QStringLiteral("0xFF"),
                         QStringLiteral("0"), QString::number(size), QStringLiteral("-o"), binary,
                         QStringLiteral("-binary")}));
        QCOMPARE(fileBytes(binary), toByteArray(bytes));
        if (skipErased) {
            QFile text(hex);
            QVERIFY(text.open(QIODevice::ReadOnly));
            QVERIFY(text.readAll().count('\n') < size / 16);
        }
    }

    void readsFileWrittenBySrecCat_data()
    {
        QTest::addColumn<QStringList>("outputOptions");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("imageSize");
        QTest::newRow("16-bit addresses") << QStringList{QStringLiteral("--address-length=2")} << 0 << 2048 << 2048;
        QTest::newRow("data at an offset") << QStringList{} << 0x120 << 100 << 2048;
        QTest::newRow("segment address records")
            << QStringList{QStringLiteral("--address-length=3")} << 0x10010 << 3000 << 0x20000;
        QTest::newRow("linear address records")
            << QStringList{QStringLiteral("--address-length=4")} << 0xFFF0 << 3000 << 0x20000;
        QTest::newRow("odd record length") << QStringList{QStringLiteral("-obs=7")} << 3 << 500 << 2048;
    }
    void readsFileWrittenBySrecCat()
    {
        QFETCH(QStringList, outputOptions);
        QFETCH(int, offset);
        QFETCH(int, length);
        QFETCH(int, imageSize);
        const auto data = randomBytes(std::size_t(length), quint32(offset));
        const auto binary = path(QStringLiteral("source.bin"));
        const auto hex = path(QStringLiteral("source.hex"));
        QFile file(binary);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(toByteArray(data));
        file.close();
        QVERIFY(srecCat(QStringList{binary, QStringLiteral("-binary"), QStringLiteral("-offset"),
                                    QString::number(offset), QStringLiteral("-o"), hex, QStringLiteral("-intel")}
                        + outputOptions));

        const auto image = readHexImage(hex.toStdString(), std::size_t(imageSize), 0xA5);
        std::vector<std::uint8_t> expected(std::size_t(imageSize), 0xA5);
        std::copy(data.begin(), data.end(), expected.begin() + offset);
        QVERIFY(image == expected);
    }

    void rejectsBadFiles_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("message");
        const QByteArray good = ":0400000001020304F2\n";
        QTest::newRow("bad checksum") << good + ":0400100001020304F3\n" << QStringLiteral(":2: bad checksum");
        QTest::newRow("no colon") << good + "0400100001020304E2\n" << QStringLiteral(":2: a record must start");
        QTest::newRow("odd digit count") << QByteArray(":0400000001020304F\n") << QStringLiteral(":1: odd number");
        QTest::newRow("not hexadecimal") << QByteArray(":04000000010203G4F2\n")
                                         << QStringLiteral("'$G4' ist kein gültiger Integerwert");
        QTest::newRow("length does not match") << QByteArray(":0500000001020304F1\n") << QStringLiteral("length field");
        QTest::newRow("data past the image") << QByteArray(":0207FF000102F5\n") << QStringLiteral("outside the image");
        QTest::newRow("address record past the image")
            << QByteArray(":020000040001F9\n:0100000055AA\n") << QStringLiteral(":2: data at address 65536");
        QTest::newRow("unknown record type") << QByteArray(":00000006FA\n") << QStringLiteral("unknown record type 6");
    }
    void rejectsBadFiles()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, message);
        const auto hex = path(QStringLiteral("bad.hex"));
        QFile file(hex);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
        file.close();
        try {
            readHexImage(hex.toStdString(), 2048);
            QFAIL("no error");
        } catch (const std::runtime_error &error) {
            const auto text = QString::fromStdString(error.what());
            QVERIFY2(text.startsWith(hex) && text.contains(message), qPrintable(text));
        }
    }

    void honoursEndRecordAndBlankLines()
    {
        const auto hex = path(QStringLiteral("end.hex"));
        QFile file(hex);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(":0400000001020304F2\r\n\r\n:00000001FF\r\nnot a record after the end\n");
        file.close();
        const auto image = readHexImage(hex.toStdString(), 8, 0);
        QVERIFY((image == std::vector<std::uint8_t>{1, 2, 3, 4, 0, 0, 0, 0}));
    }

    void missingFileIsAnError()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, readHexImage(path(QStringLiteral("none.hex")).toStdString(), 16));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 writeHexImage(path(QStringLiteral("no/such/dir.hex")).toStdString(), {1, 2}));
    }
};

QTEST_GUILESS_MAIN(TestHexImage)
#include "test_heximage.moc"
