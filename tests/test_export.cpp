#include "exporttable.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace brennwerk;

namespace {

std::vector<std::string> values(const QStringList &texts)
{
    std::vector<std::string> list;
    for (const QString &text : texts)
        list.push_back(text.toStdString());
    return list;
}

std::vector<std::string> byteValues(int count)
{
    std::vector<std::string> list;
    for (int i = 0; i < count; ++i)
        list.push_back(std::to_string((i * 7) % 256));
    return list;
}

QByteArray exportToBytes(const std::vector<std::string> &list, int columns, const QString &path)
{
    ExportTable table;
    mache_Tabelle(list, columns, table, {});
    schreibe_Tabelle(table, path.toStdString());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Cell rows as "a,b|c,d", empty cells empty.
QString layout(const ExportTable &table)
{
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table.columnCount(); ++column)
            cells << QString::fromStdString(table.cell(column, row));
        rows << cells.join(',');
    }
    return rows.join('|');
}

const QByteArray bof = QByteArray::fromHex("090808000000100000000000");
const QByteArray eof = QByteArray::fromHex("0a000000");

} // namespace

class TestExport : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath("werte.xls");
        QFile::remove(m_path);
    }

    void fileBytes_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QByteArray>("cells");
        QTest::newRow("7 and 255 in one column")
            << QStringList{"7", "255"} << 1
            << QByteArray::fromHex("7e020a00000000000000" "1e000000" "7e020a00010000000000" "fe030000");
        // a b c / d e: written a, d, b, e, c.
        QTest::newRow("five values in three columns")
            << QStringList{"1", "2", "3", "4", "5"} << 3
            << QByteArray::fromHex("7e020a00000000000000" "06000000" "7e020a00010000000000" "12000000"
                                   "7e020a00000001000000" "0a000000" "7e020a00010001000000" "16000000"
                                   "7e020a00000002000000" "0e000000");
        QTest::newRow("empty list") << QStringList{} << 5 << QByteArray::fromHex("7e020a00000000000000" "02000000");
    }

    void fileBytes()
    {
        QFETCH(QStringList, list);
        QFETCH(int, columns);
        QFETCH(QByteArray, cells);
        QCOMPARE(exportToBytes(values(list), columns, m_path).toHex(' '), (bof + cells + eof).toHex(' '));
    }

    void replacesAnExistingFile()
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1000, 'x'));
        file.close();
        QCOMPARE(exportToBytes({}, 3, m_path).size(), 30);
    }

    void layouts_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("cells");
        QTest::newRow("empty list keeps the 0") << QStringList{} << 3 << "0,,";
        QTest::newRow("shorter than a row gives a second, empty row") << QStringList{"9", "8"} << 3 << "9,8,|,,";
        QTest::newRow("full rows only") << QStringList{"1", "2", "3", "4"} << 2 << "1,2|3,4";
        QTest::newRow("last row partly filled") << QStringList{"1", "2", "3", "4", "5"} << 2 << "1,2|3,4|5,";
        QTest::newRow("one column") << QStringList{"1", "2"} << 1 << "1|2";
    }

    void layouts()
    {
        QFETCH(QStringList, list);
        QFETCH(int, columns);
        QFETCH(QString, cells);
        ExportTable table;
        // An earlier, wider layout must leave nothing behind.
        mache_Tabelle(values({"1", "2", "3", "4", "5", "6", "7"}), 7, table, {});
        mache_Tabelle(values(list), columns, table, {});
        QCOMPARE(layout(table), cells);
    }

    void resetProcessesMessagesBeforeTheZero()
    {
        ExportTable table;
        mache_Tabelle(values({"1", "2", "3"}), 2, table, {});
        int calls = 0;
        clear_Tabelle(table, [&] {
            ++calls;
            QCOMPARE(table.columnCount(), 1);
            QCOMPARE(table.rowCount(), 1);
            QCOMPARE(table.cell(0, 0), std::string());
        });
        QCOMPARE(calls, 1);
        QCOMPARE(layout(table), QString("0"));
        table.setColumnCount(3);
        table.setRowCount(2);
        QCOMPARE(layout(table), QString("0,,|,,"));
    }

    // Indices past 65535 would be cut to 16 bits and land in wrong cells.
    void limits_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("refused");
        QTest::newRow("65536 rows") << 65536 << 1 << false;
        QTest::newRow("65537 rows") << 65537 << 1 << true;
        QTest::newRow("65536 columns") << 65536 << 65536 << false;
        QTest::newRow("65537 columns") << 65537 << 65537 << true;
        QTest::newRow("huge column count, few values") << 3 << 2000000000 << false;
    }

    void limits()
    {
        QFETCH(int, count);
        QFETCH(int, columns);
        QFETCH(bool, refused);
        ExportTable table;
        mache_Tabelle(byteValues(count), columns, table, {});
        try {
            schreibe_Tabelle(table, m_path.toStdString());
            QVERIFY(!refused);
            QCOMPARE(QFileInfo(m_path).size(), 16 + 14 * qint64(count));
        } catch (const ExportLimitError &error) {
            QVERIFY(refused);
            QCOMPARE(QString::fromUtf8(error.what()),
                     QString("Zu viele Werte für eine Tabelle: höchstens 65536 Zeilen und 65536 Spalten"));
            QVERIFY(!QFile::exists(m_path));
        }
    }

    void unwritableTargets_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder") << QDir::tempPath() << "kann nicht angelegt werden";
        QTest::newRow("missing folder") << "/nonexistent/werte.xls" << "kann nicht angelegt werden";
        QTest::newRow("disk full") << "/dev/full" << "kann nicht geschrieben werden";
    }

    void unwritableTargets()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        ExportTable table;
        mache_Tabelle(byteValues(20000), 3, table, {});
        try {
            schreibe_Tabelle(table, path.toStdString());
            QFAIL("no error raised");
        } catch (const std::runtime_error &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(message), error.what());
        }
    }

    // A spreadsheet program nobody here wrote must find every value in its cell.
    void readBySpreadsheet_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("columns");
        QTest::newRow("three columns") << 5 << 3;
        QTest::newRow("every byte value in seven columns") << 256 << 7;
        QTest::newRow("one long column") << 3000 << 1;
    }

    void readBySpreadsheet()
    {
        QFETCH(int, count);
        QFETCH(int, columns);
        const QString ssconvert = QStandardPaths::findExecutable("ssconvert");
        if (ssconvert.isEmpty())
            QSKIP("gnumeric's ssconvert is not installed");

        std::vector<std::string> list;
        for (int i = 0; i < count; ++i)
            list.push_back(std::to_string(i % 256));
        exportToBytes(list, columns, m_path);
        const QString csv = m_dir.filePath("werte.csv");
        QProcess process;
        process.start(ssconvert, {m_path, csv});
        QVERIFY(process.waitForFinished(120000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());

        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> rows = file.readAll().trimmed().split('\n');
        QCOMPARE(rows.size(), (count + columns - 1) / columns);
        for (int i = 0; i < count; ++i) {
            const QList<QByteArray> cells = rows.at(i / columns).trimmed().split(',');
            QCOMPARE(cells.value(i % columns), QByteArray::number(i % 256));
        }
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

QTEST_APPLESS_MAIN(TestExport)
#include "test_export.moc"
