// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/pseudoterminal.h"
#include "core/export/exporttable.h"
#include "core/export/savedvalues.h"
#include "core/export/workbookwriter.h"
#include "core/values/plotvalues.h"
#include "gui/mainform.h"
#include "gui/pages/terminalpage.h"
#include "gui/widgets/com.h"
#include "support/filebytes.h"
#include "support/smalldisk.h"
#include "support/windowtestbase.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <tuple>
#include <unistd.h>

using namespace brennwerk;

// QTest::addColumn and QFETCH carry test data in QVariant, which needs these two types declared as
// metatypes. The macro specialises a Qt template, so it has to stand outside of any namespace and
// ahead of the first test table that uses the types.
Q_DECLARE_METATYPE(brennwerk::ExportFormat)
Q_DECLARE_METATYPE(std::vector<brennwerk::ExportFormat>)

namespace {

std::vector<std::string> values(const QStringList &texts)
{
    std::vector<std::string> list;
    for (const QString &text : texts)
        list.push_back(text.toStdString());
    return list;
}

// Every byte value, again and again.
std::vector<std::string> byteValues(int count)
{
    std::vector<std::string> list;
    // The cast would turn a negative count into a huge size, so callers must pass zero or more.
    list.reserve(std::size_t(count));
    // The values wrap after 255: a count of 258 ends in "255", "0", "1". receive(int) sends its
    // bytes by the same rule, so this list also describes what a capture of the same length holds.
    for (int i = 0; i < count; ++i)
        list.push_back(std::to_string(i % 256));
    return list;
}

// Lays the list out, writes it and reads the whole file back. The format argument decides what is
// written; the extension of the path plays no part. An error raised by the writer passes through
// to the caller.
QByteArray exportToBytes(const std::vector<std::string> &list, int columns, const QString &path,
                         ExportFormat format = ExportFormat::Excel)
{
    ExportTable table;
    mache_Tabelle(list, columns, table);
    schreibe_Tabelle(table, path.toStdString(), format);
    return fileBytes(path);
}

// Cell rows as "a,b|c,d", empty cells empty.
QString layout(const ExportTable &table)
{
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        // cell() takes the column first and the row second. Cells without a value come out as
        // empty text, so five values in two columns read "1,2|3,4|5,".
        for (int column = 0; column < table.columnCount(); ++column)
            cells << QString::fromStdString(table.cell(column, row));
        rows << cells.join(',');
    }
    return rows.join('|');
}

// The rows of a CSV text as lists of cells, empty cells at a row's end left out.
QList<QByteArrayList> csvCells(const QByteArray &text, char separator)
{
    QList<QByteArrayList> rows;
    // Splitting at the line feed leaves the carriage return on the line, and trimmed() takes it
    // off. Quotes are not interpreted, so this suits tables of plain numbers. The text
    // "9;0\r\n\r\n" gives the single row 9, 0.
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        QByteArrayList cells = line.split(separator);
        while (!cells.isEmpty() && cells.constLast().isEmpty())
            cells.removeLast();
        rows << cells;
    }
    // The text after the last line feed comes back from split() as one more row without cells. It
    // is dropped here together with real empty rows at the end, such as the second row of a list
    // shorter than one row.
    while (!rows.isEmpty() && rows.constLast().isEmpty())
        rows.removeLast();
    return rows;
}

// The cells a list laid out in `columns` columns must show.
QList<QByteArrayList> expectedCells(const std::vector<std::string> &list, int columns)
{
    QList<QByteArrayList> rows;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Index 0 opens the first row, so rows.last() has a row to write to. With five values in
        // three columns the rows open at 0 and 3 and hold three and two cells. The column count
        // must not be zero; an empty list gives no rows, although the export of one holds a 0.
        if (i % columns == 0)
            rows << QByteArrayList();
        rows.last() << QByteArray::fromStdString(list[i]);
    }
    return rows;
}

// Samples of the page "Verlauf" as "seconds@v1,v2,…|…", an empty value a
// gap; the first numbers kept as a board's clock.
PlotValues plotValues(const QString &samples)
{
    PlotValues values(true);
    for (const QString &sample : samples.split('|')) {
        std::vector<ReadValue> read;
        // An empty number becomes NaN, the mark of a gap: "0.1@,8" is a sample at 0.1 seconds
        // whose first series has no value and whose second has 8. With a board axis the first
        // number after the @ is the clock instead, as in "0@1000,20.5".
        for (const QString &number : sample.section('@', 1).split(','))
            read.push_back({"", number.isEmpty() ? std::nan("") : number.toDouble()});
        values.addSample(read, sample.section('@', 0, 0).toDouble());
    }
    return values;
}

// Series names for SavedValues. toStdString() gives UTF-8, the encoding in which the tests expect
// umlauts in the file.
std::vector<std::string> names(const QStringList &texts)
{
    std::vector<std::string> list;
    for (const QString &text : texts)
        list.push_back(text.toStdString());
    return list;
}

// These 12 bytes and the 4 of the end below are the fixed 16 bytes of an .xls. Each cell adds a
// record of 14 bytes, which is where the expected size 16 + 14 * count in the tests comes from.
const QByteArray bof = QByteArray::fromHex("090808000000100000000000");
const QByteArray eof = QByteArray::fromHex("0a000000");
// The refusals are compared as whole texts, so a change of wording in the export code has to be
// repeated here. Which one applies depends on the types that still hold the table: this one names
// the workbook and CSV, the next one CSV alone, once the rows exceed the workbook too.
const QString rowRefusal = "Zu viele Werte für Excel: höchstens 16384 Zeilen! Als Excel-Arbeitsmappe oder CSV lassen "
                           "sie sich speichern.";
const QString csvOnlyRefusal = "Zu viele Werte für Excel: höchstens 16384 Zeilen! Als CSV lassen sie sich speichern.";
const QString workbookRowRefusal = "Zu viele Werte für eine Excel-Arbeitsmappe: höchstens 1048576 Zeilen! Als CSV "
                                   "lassen sie sich speichern.";
const QString excelColumnRefusal = "Zu viele Spalten für Excel: höchstens 256 Spalten! Als Excel-Arbeitsmappe lassen "
                                   "sie sich speichern.";
const QString csvColumnRefusal = "Zu viele Spalten für CSV: höchstens 256 Spalten! Als Excel-Arbeitsmappe lassen sie "
                                 "sich speichern.";
const QString columnRefusal = "Zu viele Spalten für eine Tabelle: höchstens 16384 Spalten!";

// Files may grow to `bytes` only, as on a disk that fills up: a longer write
// fails with EFBIG instead of ending the process.
class FileSizeLimit {
public:
    // The limit holds for the whole process and for each file it writes, temporary files of a
    // library included. Keep the object in a narrow scope around the write under test, so that
    // preparing and checking files is not cut as well.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        // The signal has to be ignored before the limit drops, because the default action of
        // SIGXFSZ ends the process at the first write past the limit. Ignored, it leaves the write
        // to fail with an error the writer can report.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Lowering the soft limit alone leaves the hard limit where it was, so the destructor can
        // raise the soft one again without special rights.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        // The handler comes back after the old limit does. The other way round there would be a
        // moment in which the low limit meets the default action of the signal.
        std::signal(SIGXFSZ, m_handler);
    }
    // A copy would restore the limit and the handler a second time, at the end of its own life, so
    // copying is ruled out.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int);
};

// The choices and refusals expected here are those of a build that writes workbooks.
#define SKIP_WITHOUT_WORKBOOKS()                                                                                       \
    if (!brennwerk::workbookWriter())                                                                                  \
    QSKIP("built without libxlsxwriter")

// What the export dialogue showed, and how the user answers it.
struct ExportDialogue {
    // The answers in the order the user gives them: the column box, the name, the filter. An empty
    // name, as in {"1", {}}, cancels the save dialog, and leaving out the filter keeps the one the
    // dialog starts with.
    ExportDialogue(QString columnAnswer, QString typedName, QString pickedFilter = {})
        : columns(std::move(columnAnswer))
        , fileName(std::move(typedName))
        , filter(std::move(pickedFilter))
    {
    }
    QString columns;
    // Empty cancels the save dialog.
    QString fileName;
    // The filter the user picks in the save dialog; empty keeps the first.
    QString filter;

    // exportWith fills in the fields from here on. It appends to the boxes and does not reset the
    // flag, so use a new ExportDialogue for each export.
    bool saveDialogShown = false;
    QStringList filters;
    QList<ShownBox> boxes;
};

} // namespace

// Qt Test runs each private slot as a test, with a slot named ..._data supplying the rows of the
// test of that name. The first tests call the layout and the writers directly, later ones hand the
// files to gnumeric and LibreOffice or save through the real window. The folder m_dir lasts for
// all of them, so a test that checks a folder's whole contents uses one of its own.
class TestExport : public WindowTestBase {
    Q_OBJECT
private slots:
    void init() override
    {
        WindowTestBase::init();
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath("werte.xls");
        // m_dir outlives the single test row, so a file written by an earlier row could still lie
        // here. writersRefuseBeyondTheLimits checks that a refused export leaves no file under
        // this path, which works only if none was there before.
        QFile::remove(m_path);
    }

    void fileBytes_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QByteArray>("cells");
        QTest::newRow("7 and 255 in one column") << QStringList{"7", "255"} << 1
                                                 << QByteArray::fromHex("7e020a00000000000000"
                                                                        "1e000000"
                                                                        "7e020a00010000000000"
                                                                        "fe030000");
        // a b c / d e: written a, d, b, e, c.
        QTest::newRow("five values in three columns") << QStringList{"1", "2", "3", "4", "5"} << 3
                                                      << QByteArray::fromHex("7e020a00000000000000"
                                                                             "06000000"
                                                                             "7e020a00010000000000"
                                                                             "12000000"
                                                                             "7e020a00000001000000"
                                                                             "0a000000"
                                                                             "7e020a00010001000000"
                                                                             "16000000"
                                                                             "7e020a00000002000000"
                                                                             "0e000000");
        // An empty list still writes one cell with a 0. The other four cells of the row get no
        // record, so the file has 12 + 14 + 4 = 30 bytes.
        QTest::newRow("empty list") << QStringList{} << 5
                                    << QByteArray::fromHex("7e020a00000000000000"
                                                           "02000000");
    }

    // Inside the class this name hides the helper fileBytes(path) from the support header. Tests
    // that read a file therefore write ::fileBytes, while exportToBytes, which stands outside the
    // class, needs no qualifier.
    void fileBytes()
    {
        QFETCH(QStringList, list);
        QFETCH(int, columns);
        QFETCH(QByteArray, cells);
        // The comparison covers the whole file, start and end included. Hexadecimal text with
        // spaces makes a failure readable, as it shows the byte that differs.
        QCOMPARE(exportToBytes(values(list), columns, m_path).toHex(' '), (bof + cells + eof).toHex(' '));
    }

    void csvText_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("7 and 255 in one column") << QStringList{"7", "255"} << 1 << QByteArray("7\r\n255\r\n");
        // A last row that is partly filled ends after its last value: the text is "4;5" and not
        // "4;5;".
        QTest::newRow("five values in three columns")
            << QStringList{"1", "2", "3", "4", "5"} << 3 << QByteArray("1;2;3\r\n4;5\r\n");
        QTest::newRow("empty list keeps the 0") << QStringList{} << 5 << QByteArray("0\r\n");
        // Two values in three columns give a table of two rows, as the test layouts shows. The
        // second row holds nothing, and in the file just its line end remains.
        QTest::newRow("shorter than a row: second row empty")
            << QStringList{"9", "0"} << 3 << QByteArray("9;0\r\n\r\n");
        // The writer converts the text of a value: $1F is 1 * 16 + 15 = 31 and 0x10 is 16. A
        // spreadsheet would take the hexadecimal forms for text.
        QTest::newRow("hexadecimal text written decimal") << QStringList{"$1F", "0x10"} << 2 << QByteArray("31;16\r\n");
    }

    void csvText()
    {
        QFETCH(QStringList, list);
        QFETCH(int, columns);
        QFETCH(QByteArray, text);
        QCOMPARE(exportToBytes(values(list), columns, m_dir.filePath("werte.csv"), ExportFormat::Csv), text);
    }

    // The values of the page "Verlauf" as German spreadsheets read CSV: a
    // header row, the number or time, the values with a decimal comma in the
    // fewest digits that read back the same, a series' gap an empty cell.
    void savedValuesCsv_data()
    {
        QTest::addColumn<QString>("samples");
        QTest::addColumn<int>("axis");
        QTest::addColumn<QStringList>("series");
        QTest::addColumn<QByteArray>("text");
        // The saved values begin with the UTF-8 byte order mark, because series names may hold
        // umlauts. The CSV of a plain table, tested in csvText, has none.
        const QByteArray bom = "\xEF\xBB\xBF";
        // Sample 1 has one value and sample 2 has two. The missing cell at the end of row 1 is not
        // written, so the row is "1;1,5" without a separator after it. A gap in front of a value
        // does keep its place, as "0,1;;8" in the next case shows.
        QTest::newRow("numbers, a series begins later")
            << "0@1.5|0.1@2.5,2" << int(PlotAxis::Number) << QStringList{"a", "b"}
            << bom + "Nr.;a;b\r\n1;1,5\r\n2;2,5;2\r\n";
        QTest::newRow("arrival, a gap") << "0@1.5,7|0.1@,8|0.35@-2,9" << int(PlotAxis::Arrival) << QStringList{"a", "b"}
                                        << bom + "Zeit (s);a;b\r\n0;1,5;7\r\n0,1;;8\r\n0,35;-2;9\r\n";
        // The axis is the first number of each sample, brought from milliseconds to seconds: 1000
        // becomes 1 and 1500 becomes 1,5. The arrival time in front of the @ does not appear, and
        // the clock takes no name from the series, so one name is enough here.
        QTest::newRow("board clock in ms") << "0@1000,20.5|0@1500,21" << int(PlotAxis::BoardMilliseconds)
                                           << QStringList{"T"} << bom + "Zeit (s);T\r\n1;20,5\r\n1,5;21\r\n";
        // The clock runs from 5 back to 3. The rows keep the order of the samples and are not
        // sorted by time.
        QTest::newRow("board clock in s, as it went back")
            << "0@5,1|0@3,2" << int(PlotAxis::BoardSeconds) << QStringList{"Wert 2"}
            << bom + "Zeit (s);Wert 2\r\n5;1\r\n3;2\r\n";
        // Very large and very small numbers are written with an exponent, -0.000015 as -1,5e-05. A
        // name with quotes is enclosed in quotes and its own quotes are doubled, so two quotes
        // around the word become three on each side.
        QTest::newRow("extremes, a name with quotes and umlauts")
            << "0@1e308|0@-0.000015" << int(PlotAxis::Number) << QStringList{QString::fromUtf8("\"Größe\"")}
            << bom + QString::fromUtf8("Nr.;\"\"\"Größe\"\"\"\r\n1;1e+308\r\n2;-1,5e-05\r\n").toUtf8();
    }
    void savedValuesCsv()
    {
        QFETCH(QString, samples);
        QFETCH(int, axis);
        QFETCH(QStringList, series);
        QFETCH(QByteArray, text);
        const PlotValues values = plotValues(samples);
        const QString path = m_dir.filePath("verlauf.csv");
        // The axis travels through the test table as an int, a type QVariant knows without a
        // declaration, and is cast back here.
        writeSavedValues(SavedValues(values, PlotAxis(axis), names(series)), path.toStdString(), ExportFormat::Csv);
        QCOMPARE(::fileBytes(path), text);
    }

    // The saved values read back by gnumeric and LibreOffice: the same
    // numbers as numbers, the workbook with a chart of lines that names the
    // series' ranges, the CSV read by LibreOffice in German.
    void savedValuesReadBySpreadsheets()
    {
        SKIP_WITHOUT_WORKBOOKS();
        if (ssconvert().isEmpty() || libreOffice().isEmpty() || QStandardPaths::findExecutable("unzip").isEmpty())
            QSKIP("gnumeric's ssconvert, LibreOffice or unzip is not installed");
        // 30 samples, a pause after the first 15, the second series with a gap.
        QStringList samples;
        // The header cells carry a leading ' because gnumericCells marks text that way. The
        // numbers below have none, so they are expected as numbers.
        QList<QByteArrayList> expected{{"'Zeit (s)", "'Temperatur", QString::fromUtf8("'Größe").toUtf8()}};
        for (int i = 0; i < 30; ++i) {
            // Samples arrive 0.05 s apart, with 2 s added from index 15 on: index 14 is at 0.7 and
            // index 15 at 2.75. The numbers stay within six significant digits, the default of
            // arg() and number(), so turning them into text loses nothing.
            const double seconds = i * 0.05 + (i >= 15 ? 2 : 0);
            const double temperature = 20 + i * 0.25;
            // The second series lacks its value at the indexes 3, 10, 17 and 24. The expected cell
            // there is empty, not 0.
            const bool gap = i % 7 == 3;
            const QString size = gap ? QString() : QString::number(1000 - i * 1.5);
            samples << QStringLiteral("%1@%2,%3").arg(seconds).arg(temperature).arg(size);
            expected << QByteArrayList{QByteArray::number(seconds), QByteArray::number(temperature), size.toUtf8()};
        }
        const PlotValues values = plotValues(samples.join('|'));
        const SavedValues saved(values, PlotAxis::Arrival, names({"Temperatur", QString::fromUtf8("Größe")}));
        const QString workbook = m_dir.filePath("verlauf.xlsx");
        const QString csv = m_dir.filePath("verlauf.csv");
        writeSavedValues(saved, workbook.toStdString(), ExportFormat::Xlsx);
        writeSavedValues(saved, csv.toStdString(), ExportFormat::Csv);

        // Returns an empty text when the cells agree, else the first difference. The row counts
        // must match exactly, which also makes a failed conversion show, as that gives no rows.
        const auto sameNumbers = [](const QList<QByteArrayList> &read, const QList<QByteArrayList> &wanted) {
            if (read.size() != wanted.size())
                return QStringLiteral("%1 rows").arg(read.size());
            for (int row = 0; row < wanted.size(); ++row) {
                for (int column = 0; column < wanted[row].size(); ++column) {
                    // gnumericCells fills a row only up to its last cell, so a gap in the last
                    // column leaves the row short. A cell that is not there counts as empty.
                    const QByteArray got = column < read[row].size() ? read[row][column] : QByteArray();
                    const QByteArray want = wanted[row][column];
                    // Headers and gaps must match as text. Numbers may differ by one part in 10^9,
                    // since the readers may write them with other digits. A wanted 0 leaves no
                    // room at all, because the tolerance is relative.
                    const bool same = row == 0 || want.isEmpty()
                        ? got == want
                        : std::abs(got.toDouble() - want.toDouble()) <= 1e-9 * std::abs(want.toDouble());
                    if (!same)
                        return QStringLiteral("row %1, column %2: %3, not %4").arg(row).arg(column).arg(got, want);
                }
            }
            return QString();
        };
        QString fault = sameNumbers(gnumericCells(workbook), expected);
        QVERIFY2(fault.isEmpty(), qPrintable("gnumeric: " + fault));
        // The time as written: 0.1 and not 0.100000001490116.
        QCOMPARE(gnumericCells(workbook).at(3).at(0).toDouble(), 0.1);

        // gnumeric takes the chart over with its ranges.
        QProcess unpack;
        // Unpacks the file that gnumericCells left in the gnumeric folder. This has to come before
        // the CSV result from lo-csv is read below: that file is called verlauf.xlsx too, and its
        // conversion overwrites this one.
        unpack.start("gzip", {"-dc", m_dir.filePath("gnumeric/verlauf.xlsx.gnumeric")});
        QVERIFY(unpack.waitForFinished(60000));
        const QByteArray graph = unpack.readAllStandardOutput();
        // The 30 samples fill the rows 2 to 31 below the header. Column A gives the x values, B
        // and C the two series, and C1 the name of the second one.
        for (const char *range :
             {"GogXYPlot", ">Werte!$A$2:$A$31<", ">Werte!$B$2:$B$31<", ">Werte!$C$2:$C$31<", ">Werte!$C$1<"})
            QVERIFY2(graph.contains(range), range);

        // The filter options name the separator and the quote by character code, 59 for ; and 34
        // for ", then UTF-8 as the character set and German as the language. Without German the
        // decimal commas would not be read as numbers. The result is saved as a workbook so that
        // gnumericCells can read it.
        QVERIFY(runLibreOffice("CSV:59,34,76,1,,1031", "xlsx", "lo-csv", {csv}));
        fault = sameNumbers(gnumericCells(m_dir.filePath("lo-csv/verlauf.xlsx")), expected);
        QVERIFY2(fault.isEmpty(), qPrintable("LibreOffice, the CSV in German: " + fault));
        QVERIFY(runLibreOffice({}, "ods", "lo-ods", {workbook}));
        QProcess unzip;
        // Option -p sends the part of the archive to standard output, so nothing is unpacked into
        // the folder. The chart is looked at as our writer left it, before any spreadsheet program
        // has converted it.
        unzip.start("unzip", {"-p", workbook, "xl/charts/chart1.xml"});
        QVERIFY(unzip.waitForFinished(60000));
        const QByteArray chart = unzip.readAllStandardOutput();
        for (const char *range :
             {"<c:f>Werte!$A$2:$A$31</c:f>", "<c:f>Werte!$B$2:$B$31</c:f>", "<c:f>Werte!$C$2:$C$31</c:f>",
              "<c:f>Werte!$B$1</c:f>", "<c:f>Werte!$C$1</c:f>", "<c:scatterChart>"})
            QVERIFY2(chart.contains(range), range);
        // LibreOffice takes the chart over with its ranges.
        unzip.start("unzip", {"-p", m_dir.filePath("lo-ods/verlauf.ods"), "Object 1/content.xml"});
        QVERIFY(unzip.waitForFinished(60000));
        const QByteArray loChart = unzip.readAllStandardOutput();
        QVERIFY2(loChart.contains("Werte.B2:") && loChart.contains("Werte.C2:"), loChart.left(2000).constData());
    }

    void replacesAnExistingFile_data()
    {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<int>("size");
        // 30 bytes are the .xls with its single 0, 16 + 14. The 3 bytes of the CSV are "0\r\n".
        QTest::newRow("Excel") << ExportFormat::Excel << 30;
        QTest::newRow("CSV") << ExportFormat::Csv << 3;
    }

    void replacesAnExistingFile()
    {
        QFETCH(ExportFormat, format);
        QFETCH(int, size);
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The old content is longer than either new file. If the writer overwrote it without
        // cutting the file, the rest would show in the size.
        file.write(QByteArray(1000, 'x'));
        file.close();
        QCOMPARE(exportToBytes({}, 3, m_path, format).size(), size);
    }

    void layouts_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("cells");
        QTest::newRow("empty list keeps the 0") << QStringList{} << 3 << "0,,";
        // Fewer values than columns make a second row, while the case below, four values in two
        // columns, makes no extra one. The CSV and the size of the .xls follow from this layout.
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
        mache_Tabelle(values({"1", "2", "3", "4", "5", "6", "7"}), 7, table);
        mache_Tabelle(values(list), columns, table);
        QCOMPARE(layout(table), cells);
    }

    void resetLeavesOneZero()
    {
        ExportTable table;
        mache_Tabelle(values({"1", "2", "3"}), 2, table);
        clear_Tabelle(table);
        QCOMPARE(table.columnCount(), 1);
        QCOMPARE(table.rowCount(), 1);
        QCOMPARE(layout(table), QString("0"));
        // Growing the table again shows whether the reset emptied the cells or just hid them: the
        // 2 at the right and the 3 in the second row must not come back.
        table.setColumnCount(3);
        table.setRowCount(2);
        QCOMPARE(layout(table), QString("0,,|,,"));
    }

    // Only the values decide: a wide column count with few values loses nothing.
    void choices_data()
    {
        // The count alone is passed on and no list is built, so millions of values cost nothing
        // here.
        QTest::addColumn<qulonglong>("count");
        QTest::addColumn<int>("columns");
        QTest::addColumn<std::vector<ExportFormat>>("formats");
        QTest::addColumn<QString>("message");
        // The order counts: it is the order in which the save dialog lists its filters, and the
        // test compares the vectors element by element.
        const std::vector<ExportFormat> all{ExportFormat::Excel, ExportFormat::Xlsx, ExportFormat::Csv};
        const std::vector<ExportFormat> longer{ExportFormat::Xlsx, ExportFormat::Csv};
        const std::vector<ExportFormat> wider{ExportFormat::Xlsx};
        const std::vector<ExportFormat> csv{ExportFormat::Csv};
        const std::vector<ExportFormat> none;
        QTest::newRow("16384 rows") << 16384ull << 1 << all << "";
        QTest::newRow("16385 rows") << 16385ull << 1 << longer << rowRefusal;
        QTest::newRow("1048576 rows") << 1048576ull << 1 << longer << rowRefusal;
        QTest::newRow("1048577 rows") << 1048577ull << 1 << csv << csvOnlyRefusal;
        QTest::newRow("a long capture in CSV") << 5000000ull << 3 << csv << csvOnlyRefusal;
        QTest::newRow("16384 full rows of 256") << 16384ull * 256 << 256 << all << "";
        // 16384 rows of 256 hold 4,194,304 values. One more value opens row 16385, which the .xls
        // cannot take.
        QTest::newRow("one value more") << 16384ull * 256 + 1 << 256 << longer << rowRefusal;
        QTest::newRow("256 columns") << 256ull << 256 << all << "";
        QTest::newRow("257 columns") << 257ull << 257 << wider << excelColumnRefusal;
        // 300 values laid out in 1000 columns occupy 300 columns. That is past 256, so the .xls
        // and the CSV drop out, and well within the 16384 of the workbook.
        QTest::newRow("257 columns, one row partly filled") << 300ull << 1000 << wider << excelColumnRefusal;
        QTest::newRow("16384 columns") << 16384ull << 16384 << wider << excelColumnRefusal;
        QTest::newRow("16385 columns") << 16385ull << 16385 << none << columnRefusal;
        // 300 columns rule out the .xls and the CSV, and 1048577 rows the workbook. With no type
        // left the message ends without suggesting another one.
        QTest::newRow("300 columns past the workbook's rows")
            << 300ull * 1048577 << 300 << none << "Zu viele Spalten für Excel: höchstens 256 Spalten!";
        // Three values use three columns, whatever the number asked for. The column count must not
        // be multiplied or allocated on the way to that answer, as it is close to the largest int.
        QTest::newRow("huge column count, few values") << 3ull << 2000000000 << all << "";
        QTest::newRow("empty list, many columns") << 0ull << 1000 << all << "";
    }

    void choices()
    {
        QFETCH(qulonglong, count);
        QFETCH(int, columns);
        QFETCH(std::vector<ExportFormat>, formats);
        QFETCH(QString, message);
        SKIP_WITHOUT_WORKBOOKS();
        const ExportChoice choice = exportChoice(count, columns);
        QVERIFY(choice.formats == formats);
        QCOMPARE(QString::fromStdString(choice.message), message);
    }

    // The writers refuse on their own too, before creating the file; the
    // window's check only spares the user the file dialog.
    void writersRefuseBeyondTheLimits_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("columns");
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QString>("refusal");
        // The number of line ends expected in the file. The test looks at it for CSV alone; in the
        // other rows it has no effect.
        QTest::addColumn<int>("lines");
        QTest::newRow("Excel, 16384 rows") << 16384 << 1 << ExportFormat::Excel << "" << 0;
        QTest::newRow("Excel, 16385 rows") << 16385 << 1 << ExportFormat::Excel << rowRefusal << 0;
        QTest::newRow("CSV, 70000 rows") << 70000 << 1 << ExportFormat::Csv << "" << 70000;
        QTest::newRow("workbook, 70000 rows") << 70000 << 1 << ExportFormat::Xlsx << "" << 70000;
        QTest::newRow("workbook, 1048577 rows") << 1048577 << 1 << ExportFormat::Xlsx << workbookRowRefusal << 0;
        // 257 values in 300 columns occupy 257 columns, one past the limit. The refusal goes by
        // the columns in use, as in exportChoice.
        QTest::newRow("Excel, 257 columns") << 257 << 300 << ExportFormat::Excel << excelColumnRefusal << 0;
        QTest::newRow("CSV, 257 columns") << 257 << 300 << ExportFormat::Csv << csvColumnRefusal << 0;
        QTest::newRow("workbook, 16384 columns") << 16384 << 16384 << ExportFormat::Xlsx << "" << 1;
        QTest::newRow("workbook, 16385 columns") << 16385 << 20000 << ExportFormat::Xlsx << columnRefusal << 0;
    }

    void writersRefuseBeyondTheLimits()
    {
        QFETCH(int, count);
        QFETCH(int, columns);
        QFETCH(ExportFormat, format);
        QFETCH(QString, refusal);
        QFETCH(int, lines);
        SKIP_WITHOUT_WORKBOOKS();
        ExportTable table;
        mache_Tabelle(byteValues(count), columns, table);
        try {
            schreibe_Tabelle(table, m_path.toStdString(), format);
            // Getting here means the file was written, which is right only in rows without a
            // refusal. For 16384 values the .xls then has 16 + 14 * 16384 = 229,392 bytes.
            QVERIFY(refusal.isEmpty());
            if (format == ExportFormat::Excel)
                QCOMPARE(QFileInfo(m_path).size(), 16 + 14 * qint64(count));
            else if (format == ExportFormat::Csv)
                QCOMPARE(::fileBytes(m_path).count("\r\n"), lines);
            else
                QCOMPARE(::fileBytes(m_path).left(2), QByteArray("PK"));
        } catch (const ExportLimitError &error) {
            // Only a limit error is caught, so another failure, such as one of the disk, is not
            // mistaken for a refusal. In rows that expect success the empty text does not match
            // and the test fails.
            QCOMPARE(QString::fromStdString(error.what()), refusal);
            QVERIFY(!QFile::exists(m_path));
        }
    }

    void formatOfTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<ExportFormat>("chosen");
        QTest::addColumn<ExportFormat>("format");
        // A known extension in the name wins over the chosen type, in upper or lower case. Where
        // the extension is another one or missing, as in "werte.txt" or "werte_csv", the chosen
        // type stays.
        QTest::newRow("xls while CSV chosen") << "/tmp/werte.xls" << ExportFormat::Csv << ExportFormat::Excel;
        QTest::newRow("csv while Excel chosen") << "/tmp/werte.csv" << ExportFormat::Excel << ExportFormat::Csv;
        QTest::newRow("upper case") << "/tmp/WERTE.CSV" << ExportFormat::Excel << ExportFormat::Csv;
        QTest::newRow("other extension") << "/tmp/werte.txt" << ExportFormat::Csv << ExportFormat::Csv;
        QTest::newRow("no dot") << "/tmp/werte_csv" << ExportFormat::Excel << ExportFormat::Excel;
        QTest::newRow("only the last extension") << "/tmp/werte.csv.xls" << ExportFormat::Csv << ExportFormat::Excel;
        QTest::newRow("xlsx while Excel chosen") << "/tmp/werte.xlsx" << ExportFormat::Excel << ExportFormat::Xlsx;
        QTest::newRow("xls while the workbook chosen") << "/tmp/werte.XLS" << ExportFormat::Xlsx << ExportFormat::Excel;
    }

    void formatOfTheName()
    {
        QFETCH(QString, name);
        QFETCH(ExportFormat, chosen);
        QFETCH(ExportFormat, format);
        SKIP_WITHOUT_WORKBOOKS();
        QCOMPARE(exportFormatOf(name.toStdString(), chosen), format);
    }

    void unwritableTargets_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QString>("message");
        for (const auto &[name, format] :
             {std::pair{"Excel", ExportFormat::Excel}, std::pair{"workbook", ExportFormat::Xlsx},
              std::pair{"CSV", ExportFormat::Csv}}) {
            // The path is that of an existing folder, so it cannot be opened as a file.
            // /nonexistent/werte fails for want of its folder. /dev/full can be opened and refuses
            // the data instead, hence the other message.
            QTest::addRow("%s, folder", name) << QDir::tempPath() << format << "kann nicht angelegt werden";
            QTest::addRow("%s, missing folder", name) << "/nonexistent/werte" << format << "kann nicht angelegt werden";
            QTest::addRow("%s, disk full", name) << "/dev/full" << format << "kann nicht geschrieben werden";
        }
    }

    void unwritableTargets()
    {
        QFETCH(QString, path);
        QFETCH(ExportFormat, format);
        QFETCH(QString, message);
        SKIP_WITHOUT_WORKBOOKS();
        // The folder and /dev/full are there before the test and must still be there afterwards,
        // so a writer that clears up after an error may not remove them. The file in the missing
        // folder must not appear.
        const bool existed = QFileInfo::exists(path);
        ExportTable table;
        mache_Tabelle(byteValues(20000), 3, table);
        try {
            schreibe_Tabelle(table, path.toStdString(), format);
            QFAIL("no error raised");
        } catch (const std::runtime_error &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(message), error.what());
        }
        QCOMPARE(QFileInfo::exists(path), existed);
    }

    // A workbook cut short is no workbook: a failed write leaves the earlier
    // file as it was, or none where there was none. A small table stops in
    // the archive itself, which the library reports; a large one in the rows
    // it keeps in a temporary file, whose failed writes it does not report.
    // Nor does it report a part cut in its temporary file, which it then packs
    // whole with a checksum that fits: only reading the workbook back finds it.
    void failedWorkbookKeepsTheEarlierFile_data()
    {
        QTest::addColumn<int>("count");
        // Bytes allowed for each single file, the library's temporary ones included. Its place
        // between the sizes decides where the write fails: 1 MiB has room for the packed workbook
        // of 60,000 values but not for the rows kept in a temporary file.
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("replacing");
        // A workbook of a few values takes about 5 kB.
        QTest::newRow("archive, new file") << 5 << 4000 << false;
        QTest::newRow("archive, replacing a file") << 5 << 4000 << true;
        // 60,000 values: about 0.3 MB packed, 2 MB of rows.
        QTest::newRow("rows, new file") << 60000 << 1024 * 1024 << false;
        QTest::newRow("rows, replacing a file") << 60000 << 1024 * 1024 << true;
        // The theme part takes 6995 bytes, more than the whole archive.
        QTest::newRow("theme part, new file") << 5 << 6000 << false;
        QTest::newRow("theme part, replacing a file") << 5 << 6000 << true;
        // The rows take 2,029,628 bytes, the sheet part 2,030,202.
        QTest::newRow("sheet part, new file") << 60000 << 2030000 << false;
    }

    void failedWorkbookKeepsTheEarlierFile()
    {
        QFETCH(int, count);
        QFETCH(int, limit);
        QFETCH(bool, replacing);
        SKIP_WITHOUT_WORKBOOKS();
        // A folder for this row alone, so that the listing below shows a temporary file the writer
        // might have left beside its target.
        const QTemporaryDir folder;
        const QString path = folder.filePath("werte.xlsx");
        const QByteArray earlier(1000, 'x');
        if (replacing) {
            // The block ends the life of the QFile, which writes out its buffer and closes it
            // before the export replaces the file.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(earlier);
        }
        ExportTable table;
        mache_Tabelle(byteValues(count), 3, table);
        try {
            // The object lives inside the try block, so the limit is lifted before the catch block
            // runs. The checks and the second write happen without it.
            const FileSizeLimit disk{rlim_t(limit)};
            schreibe_Tabelle(table, path.toStdString(), ExportFormat::Xlsx);
            QFAIL("no error raised");
        } catch (const std::runtime_error &error) {
            // The text after the second full stop gives the reason and differs with the point of
            // failure, so just the beginning is compared.
            QVERIFY2(QString::fromUtf8(error.what()).startsWith("Datei " + path + " kann nicht geschrieben werden. "),
                     error.what());
        }
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), replacing ? QStringList{"werte.xlsx"} : QStringList());
        if (replacing)
            QCOMPARE(::fileBytes(path), earlier);
        // Without the limit the same table is written whole.
        schreibe_Tabelle(table, path.toStdString(), ExportFormat::Xlsx);
        if (!ssconvert().isEmpty())
            QCOMPARE(gnumericCells(path), expectedCells(byteValues(count), 3));
    }

    // The .xls and the CSV: a write cut anywhere, early, at the end of the
    // stream's buffer or in its last flush, is reported and leaves the earlier
    // file as it was and nothing else. Where the disk takes the whole file, it
    // is written.
    void shortWritesKeepTheEarlierFile_data()
    {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<qint64>("limit");
        // 20,000 values: 280,016 bytes of .xls, 92,670 bytes of CSV in 3 columns.
        for (const auto &[name, format, size] : {std::tuple{"Excel", ExportFormat::Excel, qint64(280016)},
                                                 std::tuple{"CSV", ExportFormat::Csv, qint64(92670)}}) {
            QTest::addRow("%s, nothing", name) << format << qint64(0);
            QTest::addRow("%s, within the first buffer", name) << format << qint64(1000);
            QTest::addRow("%s, at the end of a buffer", name) << format << qint64(65536);
            QTest::addRow("%s, one byte short", name) << format << size - 1;
            QTest::addRow("%s, room for all", name) << format << size;
        }
    }

    void shortWritesKeepTheEarlierFile()
    {
        QFETCH(ExportFormat, format);
        QFETCH(qint64, limit);
        ExportTable table;
        mache_Tabelle(byteValues(20000), 3, table);
        const QTemporaryDir folder;
        const QString path = folder.filePath("gekuerzt");
        const QByteArray earlier("die Werte von gestern");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(earlier);
        }
        QString message;
        try {
            // With a limit of 0 not even the first byte can be written. The earlier file has to
            // survive that as well, so the writer may not empty it before the new content is
            // complete.
            const FileSizeLimit disk{rlim_t(limit)};
            schreibe_Tabelle(table, path.toStdString(), format);
        } catch (const std::runtime_error &error) {
            message = QString::fromUtf8(error.what());
        }
        // The same table written without a limit, in another folder. Its size tells which outcome
        // is right and its bytes are what a successful write must equal.
        const QString whole = m_dir.filePath("ganz");
        schreibe_Tabelle(table, whole.toStdString(), format);
        // Holds for both outcomes: after a failure and after a success the folder contains the
        // target and no leftover beside it.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"gekuerzt"});
        if (QFileInfo(whole).size() <= limit) {
            QCOMPARE(message, QString());
            QCOMPARE(::fileBytes(path), ::fileBytes(whole));
        } else {
            // The reason given for a file over the size limit. A full disk has its own text, which
            // fullDiskKeepsTheEarlierFile expects.
            QCOMPARE(message, "Datei " + path + " kann nicht geschrieben werden. Die Datei würde zu groß.");
            QCOMPARE(::fileBytes(path), earlier);
        }
    }

    // Spreadsheet programs nobody here wrote must find every value in its
    // cell, as a number, in every type the window offers for the table. The
    // CSV holds the same cells: LibreOffice reads it with ';' as separator;
    // gnumeric, which splits only at commas and tabs unless asked in its
    // window, writes the Excel file's cells with ';' to compare with.
    void readBySpreadsheets()
    {
        SKIP_WITHOUT_WORKBOOKS();
        struct Case {
            int count;
            int columns;
        };
        // Every byte value; then the limits of the .xls, and past them: 20,000 rows, 300 columns.
        const Case cases[] = {
            {5, 3},         {256, 7},           {int(excelRowLimit), 1}, {int(excelColumnLimit), int(excelColumnLimit)},
            {20000 * 3, 3}, {300 * 70 - 1, 300}};
        // Count and columns together make the name unique among the cases. The count alone would
        // not do, as 256 values appear in 7 and in 256 columns.
        const auto name = [](const Case &table, const QString &extension) {
            return QString("werte_%1_%2.%3").arg(table.count).arg(table.columns).arg(extension);
        };
        const std::pair<ExportFormat, QString> types[]
            = {{ExportFormat::Excel, "xls"}, {ExportFormat::Xlsx, "xlsx"}, {ExportFormat::Csv, "csv"}};
        QMap<QString, QStringList> files;
        for (const Case &table : cases) {
            const std::vector<std::string> list = byteValues(table.count);
            const std::vector<ExportFormat> formats = exportChoice(list.size(), table.columns).formats;
            for (const auto &[format, extension] : types) {
                // Cases past the limits of a type are left out for it, by the same choice the
                // window uses. The files found here are remembered by extension, and the loops
                // below read back no others.
                if (std::find(formats.begin(), formats.end(), format) == formats.end())
                    continue;
                files[extension] << m_dir.filePath(name(table, extension));
                const QByteArray written = exportToBytes(list, table.columns, files[extension].constLast(), format);
                // The CSV is checked first without a spreadsheet program, so this much is tested
                // on machines that have neither of them.
                if (format == ExportFormat::Csv)
                    QCOMPARE(csvCells(written, ';'), expectedCells(list, table.columns));
            }
        }
        // The .xls takes the first four cases, the workbook all six, and the CSV the five that
        // stay within 256 columns. These counts catch a choice that leaves out a type without a
        // word, which would otherwise just shorten the test.
        QCOMPARE(files["xls"].size(), 4);
        QCOMPARE(files["xlsx"].size(), 6);
        QCOMPARE(files["csv"].size(), 5);

        if (!ssconvert().isEmpty()) {
            QVERIFY(QDir(m_dir.path()).mkpath("gnumeric"));
            for (const Case &table : cases) {
                const QList<QByteArrayList> expected = expectedCells(byteValues(table.count), table.columns);
                QCOMPARE(gnumericCells(m_dir.filePath(name(table, "xlsx"))), expected);
                const QString excel = m_dir.filePath(name(table, "xls"));
                if (!files["xls"].contains(excel))
                    continue;
                QCOMPARE(gnumericCells(excel), expected);
                const QString semicolons = m_dir.filePath("gnumeric/" + name(table, "txt"));
                // The Excel file's cells are exported with ; and compared with our CSV cell by
                // cell. The result has the extension txt and lies in the gnumeric folder, so it
                // does not overwrite the CSV under test.
                QVERIFY(run(ssconvert(), {"-T", "Gnumeric_stf:stf_assistant", "-O", "separator=;", excel, semicolons}));
                QCOMPARE(csvCells(::fileBytes(semicolons), ';'),
                         csvCells(::fileBytes(m_dir.filePath(name(table, "csv"))), ';'));
            }
        }
        if (!libreOffice().isEmpty()) {
            // One start for all files of a type: LibreOffice starts slowly.
            for (const auto &[format, extension] : types) {
                const QString input = format == ExportFormat::Csv ? "CSV:59,34,76" : QString();
                // Each type gets an output folder of its own, since the three files of a case
                // share their base name and would all become the same .csv in one folder.
                QVERIFY(runLibreOffice(input, loCommas, "lo-" + extension, files[extension]));
            }
            for (const Case &table : cases) {
                const QList<QByteArrayList> expected = expectedCells(byteValues(table.count), table.columns);
                for (const auto &[format, extension] : types) {
                    if (files[extension].contains(m_dir.filePath(name(table, extension))))
                        QCOMPARE(
                            csvCells(::fileBytes(m_dir.filePath("lo-" + extension + "/" + name(table, "csv"))), ','),
                            expected);
                }
            }
        }
        // The skip stands at the end so that the checks with the one program that is there have
        // already run. The missing one is still reported.
        if (ssconvert().isEmpty() || libreOffice().isEmpty())
            QSKIP("gnumeric's ssconvert or LibreOffice is not installed");
    }

    // Through the real window: a capture past the Excel rows or columns is
    // refused as Excel right after the column box, and can still be saved in
    // the types that hold it.
    void windowOffersOtherTypesForALargeCapture()
    {
        SKIP_WITHOUT_WORKBOOKS();
        openWindow();
        // One value past the .xls rows: 16384 + 1. In one column that needs the workbook or CSV.
        const int count = int(excelRowLimit) + 1;
        receive(count);

        // 16385 values in as many columns exceed even the workbook. The window must stop after the
        // refusal, without a save dialog and without a file.
        ExportDialogue tooWide{"16385", "breit"};
        exportWith(tooWide);
        QVERIFY(!tooWide.saveDialogShown);
        QCOMPARE(boxTexts(tooWide), QStringList{columnRefusal});
        QCOMPARE(QDir(m_fixture->folder()).entryList(QDir::Files), QStringList{"brennwerk.ini"});

        ExportDialogue cancelled{"1", {}};
        exportWith(cancelled);
        QCOMPARE(cancelled.filters, (QStringList{"Excel-Arbeitsmappe (*.xlsx)", "CSV (*.csv)"}));
        QCOMPARE(boxTexts(cancelled), QStringList{rowRefusal});
        QCOMPARE(QDir(m_fixture->folder()).entryList(QDir::Files), QStringList{"brennwerk.ini"});

        // An .xls name typed into a dialog without .xls is refused by the writer.
        ExportDialogue typedXls{"1", "lang.xls"};
        exportWith(typedXls);
        // The first box comes from the window's check after the column box, the second from the
        // writer, which goes by the typed extension.
        QCOMPARE(boxTexts(typedXls), (QStringList{rowRefusal, rowRefusal}));
        QVERIFY(!QFile::exists(m_fixture->filePath("lang.xls")));

        // The first filter offered is the workbook, so the name without an extension becomes
        // lang.xlsx. The next export picks CSV and makes lang.csv from the same name.
        ExportDialogue saved{"1", "lang"};
        exportWith(saved);
        QCOMPARE(boxTexts(saved), (QStringList{rowRefusal, "Empfangene Daten gesichert"}));
        ExportDialogue savedCsv{"1", "lang", "CSV (*.csv)"};
        exportWith(savedCsv);
        QCOMPARE(boxTexts(savedCsv), (QStringList{rowRefusal, "Empfangene Daten gesichert"}));
        QCOMPARE(csvCells(::fileBytes(m_fixture->filePath("lang.csv")), ';'), expectedCells(byteValues(count), 1));

        // In 300 columns the 16385 values take 55 rows, 54 full ones and 185 values in the last.
        // The rows fit each type, so here the columns leave the workbook alone.
        ExportDialogue wide{"300", "breit"};
        exportWith(wide);
        QCOMPARE(wide.filters, QStringList{"Excel-Arbeitsmappe (*.xlsx)"});
        QCOMPARE(boxTexts(wide), (QStringList{excelColumnRefusal, "Empfangene Daten gesichert"}));

        QCOMPARE(QDir(m_fixture->folder()).entryList({"lang*", "breit*"}, QDir::Files, QDir::Name),
                 (QStringList{"breit.xlsx", "lang.csv", "lang.xlsx"}));
        if (ssconvert().isEmpty() || libreOffice().isEmpty())
            QSKIP("gnumeric's ssconvert or LibreOffice is not installed");
        const QList<QByteArrayList> longCells = expectedCells(byteValues(count), 1);
        const QList<QByteArrayList> wideCells = expectedCells(byteValues(count), 300);
        // readBack gives two tables for each file, gnumeric's and then LibreOffice's, hence each
        // expected table twice.
        QCOMPARE(readBack({m_fixture->filePath("lang.xlsx"), m_fixture->filePath("breit.xlsx")}),
                 (QList<QList<QByteArrayList>>{longCells, longCells, wideCells, wideCells}));
    }

    // With every type offered, the filter picked decides the extension added
    // and the writer; a typed extension wins over the filter.
    void windowWritesTheFormatChosen_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("content");
        // Column by column: 7, 255, then 2.
        const QByteArray excel = bof
            + QByteArray::fromHex("7e020a000000000000001e000000"
                                  "7e020a00010000000000fe030000"
                                  "7e020a000000010000000a000000")
            + eof;
        // The bytes 7, 2, 255 in two columns: 7 and 2 in the first row, 255 alone in the second.
        // The CSV goes row by row, while the .xls above holds the same cells column by column.
        const QByteArray csv("7;2\r\n255\r\n");
        // A workbook is read back by gnumeric.
        const QByteArray workbook;
        QTest::newRow("Excel, no extension") << ""
                                             << "werte"
                                             << "werte.xls" << excel;
        QTest::newRow("workbook, no extension") << "Excel-Arbeitsmappe (*.xlsx)"
                                                << "werte"
                                                << "werte.xlsx" << workbook;
        QTest::newRow("CSV, no extension") << "CSV (*.csv)"
                                           << "werte"
                                           << "werte.csv" << csv;
        QTest::newRow("CSV, typed .xls") << "CSV (*.csv)"
                                         << "werte.xls"
                                         << "werte.xls" << excel;
        QTest::newRow("Excel, typed .csv") << "Excel (*.xls)"
                                           << "werte.csv"
                                           << "werte.csv" << csv;
        QTest::newRow("Excel, typed .xlsx") << "Excel (*.xls)"
                                            << "werte.xlsx"
                                            << "werte.xlsx" << workbook;
        QTest::newRow("workbook, typed .xls") << "Excel-Arbeitsmappe (*.xlsx)"
                                              << "werte.xls"
                                              << "werte.xls" << excel;
    }

    void windowWritesTheFormatChosen()
    {
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QByteArray, content);
        SKIP_WITHOUT_WORKBOOKS();
        openWindow();
        // The constructor stops at a zero byte, so bytes given this way must not contain one.
        // receive(int) builds its array byte by byte and can send zeros.
        receive(QByteArray("\x07\x02\xFF"));
        ExportDialogue dialogue{"2", typed, filter};
        exportWith(dialogue);
        QCOMPARE(dialogue.filters, (QStringList{"Excel (*.xls)", "Excel-Arbeitsmappe (*.xlsx)", "CSV (*.csv)"}));
        QCOMPARE(boxTexts(dialogue), QStringList{"Empfangene Daten gesichert"});
        // Exactly one file may match. This also catches a second extension added to a typed one,
        // such as werte.xls.csv.
        QCOMPARE(QDir(m_fixture->folder()).entryList({"werte*"}), QStringList{written});
        if (!written.endsWith(".xlsx"))
            QCOMPARE(::fileBytes(m_fixture->filePath(written)), content);
        else if (!ssconvert().isEmpty())
            QCOMPARE(gnumericCells(m_fixture->filePath(written)), (QList<QByteArrayList>{{"7", "2"}, {"255"}}));
    }

    // A save whose file does not reach the disk whole is no success: the box
    // says "Fehler beim Export", names the file and why. The workbook, whose
    // theme part is cut in its temporary file (as in
    // tests/data/workbook_cut_part.xlsx) while its archive fits, leaves no
    // file, nor do the .xls and the CSV.
    void windowReportsAFailedSave_data()
    {
        QTest::addColumn<QString>("filter");
        // The limits lie below what 50 values need: the .xls would have 16 + 14 * 50 = 716 bytes
        // and may have 100. The 10 bytes for the CSV do not even hold its first few rows.
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("name");
        QTest::newRow("Excel") << "Excel (*.xls)" << 100 << "werte.xls";
        QTest::newRow("workbook") << "Excel-Arbeitsmappe (*.xlsx)" << 6000 << "werte.xlsx";
        QTest::newRow("CSV") << "CSV (*.csv)" << 10 << "werte.csv";
    }

    void windowReportsAFailedSave()
    {
        QFETCH(QString, filter);
        QFETCH(int, limit);
        QFETCH(QString, name);
        SKIP_WITHOUT_WORKBOOKS();
        openWindow();
        receive(50);
        ExportDialogue dialogue{"3", "werte", filter};
        {
            // The limit covers the export alone. The capture is finished before it, and the folder
            // is examined once it is lifted.
            const FileSizeLimit disk{rlim_t(limit)};
            exportWith(dialogue);
        }
        QCOMPARE(dialogue.boxes.size(), 1);
        const QString text = dialogue.boxes[0].text;
        QVERIFY2(text.startsWith("Fehler beim Export\n\nDatei " + m_fixture->filePath(name)
                                 + " kann nicht geschrieben werden. "),
                 qPrintable(text));
        QVERIFY2(text.endsWith("noch einmal speichern."), qPrintable(text));
        QCOMPARE(QDir(m_fixture->folder()).entryList({"werte*"}, QDir::Files), QStringList());
    }

    // On a full disk every type keeps the file it was to replace, byte for
    // byte, and leaves nothing of its own; the box names the file and the
    // full disk; the values stay, and once there is room they are saved.
    void fullDiskKeepsTheEarlierFile_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("name");
        QTest::newRow("Excel") << "Excel (*.xls)"
                               << "werte.xls";
        QTest::newRow("workbook") << "Excel-Arbeitsmappe (*.xlsx)"
                                  << "werte.xlsx";
        QTest::newRow("CSV") << "CSV (*.csv)"
                             << "werte.csv";
    }

    void fullDiskKeepsTheEarlierFile()
    {
        QFETCH(QString, filter);
        QFETCH(QString, name);
        SKIP_WITHOUT_WORKBOOKS();
        // A real full disk reports another error than a size limit does, so this test needs a
        // small file system of its own. Where that cannot be set up, the test is skipped with the
        // reason.
        SmallDisk disk;
        if (!disk.ready())
            QSKIP(qPrintable(disk.why()));
        const QByteArray earlier = QByteArray("die Werte von gestern\n").repeated(100);
        const QString path = disk.placeFile(name, earlier);
        openWindow();
        receive(600);
        // The earlier file is in place and the values are received before the disk is filled, so
        // the export is the step that meets the lack of room.
        disk.fill();
        // The full path is typed as the name, which takes the file to the small disk although
        // exportWith sets the dialog to the fixture's folder.
        ExportDialogue full{"3", path, filter};
        exportWith(full);
        const QString text = full.boxes.isEmpty() ? QString() : full.boxes.constLast().text;
        // The text stops before "angelegt" or "geschrieben", since a full disk may show when the
        // file is created or when it is written.
        QVERIFY2(text.startsWith("Fehler beim Export\n\nDatei " + path + " kann nicht "), qPrintable(text));
        QVERIFY2(text.contains("Auf dem Datenträger ist kein Platz mehr."), qPrintable(text));
        QCOMPARE(::fileBytes(path), earlier);
        QCOMPARE(disk.files(), QStringList{name});

        disk.free();
        ExportDialogue roomy{"3", path, filter};
        exportWith(roomy);
        QCOMPARE(roomy.boxes.constLast().text, QString("Empfangene Daten gesichert"));
        QCOMPARE(disk.files(), QStringList{name});
        QVERIFY(::fileBytes(path) != earlier);
        if (name.endsWith(".csv"))
            QCOMPARE(::fileBytes(path).count('\n'), 200);
    }

    // Each type saved through the window's dialog opens in both readers with
    // every byte value, 0 and 255 among them, as numbers.
    void windowFilesOpenInBothReaders()
    {
        SKIP_WITHOUT_WORKBOOKS();
        // Without both readers nothing here is left to check, so the test skips before it opens
        // the window.
        if (ssconvert().isEmpty() || libreOffice().isEmpty())
            QSKIP("gnumeric's ssconvert or LibreOffice is not installed");
        openWindow();
        receive(256);
        for (const char *filter : {"Excel (*.xls)", "Excel-Arbeitsmappe (*.xlsx)", "CSV (*.csv)"}) {
            ExportDialogue dialogue{"16", "werte", filter};
            exportWith(dialogue);
            QCOMPARE(boxTexts(dialogue), QStringList{"Empfangene Daten gesichert"});
        }
        const QList<QByteArrayList> expected = expectedCells(byteValues(256), 16);
        const QStringList spreadsheets{m_fixture->filePath("werte.xls"), m_fixture->filePath("werte.xlsx")};
        QCOMPARE(readBack(spreadsheets), (QList<QList<QByteArrayList>>{expected, expected, expected, expected}));
        // The CSV is converted apart from the other two because it needs an input filter that
        // names the ; as separator and UTF-8.
        QVERIFY(runLibreOffice("CSV:59,34,76", loCommas, "lo-window-csv", {m_fixture->filePath("werte.csv")}));
        QCOMPARE(csvCells(::fileBytes(m_dir.filePath("lo-window-csv/werte.csv")), ','), expected);
    }

private:
    // The result is empty where the program is not on the search path, and the tests use that to
    // skip or leave out a comparison.
    static QString ssconvert() { return QStandardPaths::findExecutable("ssconvert"); }
    static QString libreOffice() { return QStandardPaths::findExecutable("libreoffice"); }

    static bool run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        // gnumeric warns for every cell that the stream holds no formats.
        process.setStandardErrorFile(QProcess::nullDevice());
        // The arguments go to the program as a list without a shell, so spaces, parentheses and
        // semicolons in them need no quoting.
        process.start(program, arguments);
        // LibreOffice takes long to start on a busy machine.
        if (!process.waitForFinished(300000)) {
            process.kill();
            // Waits for the killed process to end, so that the QProcess is not destroyed while its
            // program still runs.
            process.waitForFinished();
            return false;
        }
        // The exit code means something only after a normal exit, so both are checked. A program
        // that could not be started has already returned false above.
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // The cells gnumeric reads from a spreadsheet file, as csvCells gives
    // them; a cell that is not a number shows with a leading '.
    QList<QByteArrayList> gnumericCells(const QString &path)
    {
        // The name of the saved file comes from the file name without its folder. Two inputs of
        // the same name share it, and the later call overwrites the earlier result.
        const QString saved = m_dir.filePath("gnumeric/" + QFileInfo(path).fileName() + ".gnumeric");
        // A failure gives no rows. The comparison with the expected cells then fails, so callers
        // need no separate check.
        if (!QDir(m_dir.path()).mkpath("gnumeric") || !run(ssconvert(), {path, saved}))
            return {};
        QProcess unpack;
        // A .gnumeric file is XML packed with gzip, and -dc unpacks it to standard output.
        unpack.start("gzip", {"-dc", saved});
        if (!unpack.waitForFinished(60000))
            return {};
        static const QRegularExpression cellPattern(
            R"re(<gnm:Cell Row="(\d+)" Col="(\d+)" ValueType="(\d+)"[^>]*>([^<]*)</gnm:Cell>)re");
        QList<QByteArrayList> rows;
        for (const QRegularExpressionMatch &cell :
             cellPattern.globalMatch(QString::fromUtf8(unpack.readAllStandardOutput()))) {
            const int row = cell.captured(1).toInt();
            const int column = cell.captured(2).toInt();
            // Row and column count from 0, and the lists grow as far as a cell needs: a cell in
            // row 2, column 1 of an empty result first adds three rows and then two cells. Cells
            // the file leaves out in between stay empty.
            while (rows.size() <= row)
                rows << QByteArrayList();
            while (rows[row].size() <= column)
                rows[row] << QByteArray();
            // 40: a number; 60: text.
            rows[row][column] = (cell.captured(3) == "40" ? "" : "'") + cell.captured(4).toUtf8();
        }
        return rows;
    }

    // The cells of each spreadsheet file as gnumeric reads them, then as
    // LibreOffice reads them.
    QList<QList<QByteArrayList>> readBack(const QStringList &files)
    {
        QList<QList<QByteArrayList>> tables;
        // The counter gives each call a new folder, so a conversion that fails cannot be hidden by
        // the output of an earlier one.
        const QString outdir = "lo-" + QString::number(++m_conversions);
        if (!runLibreOffice({}, loCommas, outdir, files))
            return tables;
        for (const QString &file : files) {
            tables << gnumericCells(file);
            tables << csvCells(::fileBytes(m_dir.filePath(outdir + "/" + QFileInfo(file).completeBaseName() + ".csv")),
                               ',');
        }
        return tables;
    }

    // Converts the files into the folder outdir, in a profile of its own so
    // that a running LibreOffice of the user is neither used nor disturbed.
    bool runLibreOffice(const QString &inputFilter, const QString &outputFilter, const QString &outdir,
                        const QStringList &files)
    {
        // LibreOffice expects the profile as a file URL, not as a path. The folder lies in m_dir,
        // so later conversions of the same run use the profile again.
        QStringList arguments{"-env:UserInstallation=" + QUrl::fromLocalFile(m_dir.filePath("lo-profile")).toString(),
                              "--headless"};
        // Without an input filter LibreOffice recognises the file type itself. The CSV needs one,
        // because its separator and character set cannot be told for certain from the file.
        if (!inputFilter.isEmpty())
            arguments << "--infilter=" + inputFilter;
        arguments << "--convert-to" << outputFilter << "--outdir" << m_dir.filePath(outdir) << files;
        return run(libreOffice(), arguments);
    }

    static QStringList boxTexts(const ExportDialogue &dialogue)
    {
        QStringList texts;
        for (const ShownBox &box : dialogue.boxes)
            texts << box.text;
        return texts;
    }

    // The window on the Terminal page, its port a pseudo-terminal whose other side the test plays.
    void openWindow()
    {
        // The pseudo-terminal has to exist before the port is mapped to its path, and both before
        // the window starts. It is kept in a member because it must stay open for as long as the
        // window uses the port.
        m_board = std::make_unique<PseudoTerminal>();
        m_fixture->rememberPort(3);
        m_fixture->mapPort(3, QString::fromStdString(m_board->slavePath()));
        QVERIFY(m_fixture->start().isEmpty());
        QCOMPARE(com()->comNr(), 3);
        control<QTabWidget>("PageControl1")->setCurrentIndex(1);
    }

    // A receive run in the text form during which the board sends bytes; the
    // view shows one character for each.
    void receive(const QByteArray &bytes)
    {
        // Non-blocking, because a full pseudo-terminal would otherwise hold up write() inside the
        // condition below, and the wait could neither look at the list nor reach its time limit.
        QVERIFY(::fcntl(m_board->masterFd(), F_SETFL, ::fcntl(m_board->masterFd(), F_GETFL) | O_NONBLOCK) == 0);
        auto *memo = control<QPlainTextEdit>("Memo2");
        auto *button = control<QPushButton>("EmpfangBtn");
        // A reference to the window's own list, which grows during the run. The size before the
        // click is noted, so values of an earlier run do not count.
        const std::vector<std::uint8_t> &listed = window().terminalPage().empfangsListe();
        const std::size_t before = listed.size();
        qsizetype sent = 0;
        QTest::mouseClick(button, Qt::LeftButton);
        // The board writes what the pseudo-terminal takes, and again once the run has read it.
        const bool taken = waitUntil(
            [&] {
                if (sent < bytes.size()) {
                    // Writes as much as fits and carries on from there in the next round. A result
                    // of -1 for a full buffer leaves the position alone, so no byte is lost or
                    // sent twice.
                    const ssize_t count = ::write(m_board->masterFd(), bytes.constData() + sent, bytes.size() - sent);
                    if (count > 0)
                        sent += count;
                }
                return listed.size() - before == std::size_t(bytes.size());
            },
            60000);
        // The second click ends the run. It comes before the check of the result, so the run is
        // ended even when the bytes did not arrive in time.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(m_fixture->waitForLine());
        QVERIFY(taken);
        // Line breaks in the view stand for no byte and are removed before counting.
        QCOMPARE(memo->toPlainText().remove('\n').size(), bytes.size());
    }

    void receive(int count)
    {
        QByteArray bytes;
        // The same sequence as byteValues, so expectedCells(byteValues(count), columns) describes
        // the table the window should save.
        for (int i = 0; i < count; ++i)
            bytes += char(i % 256);
        receive(bytes);
    }

    // Clicks "Speichern" and answers the column box, the save dialog and
    // every message box as the dialogue says.
    void exportWith(ExportDialogue &dialogue)
    {
        // The click on the button returns only after the last dialog has closed, so the dialogs
        // must be answered from within their own event loops. The timer does that: at each tick it
        // looks for a modal widget and deals with the kind it finds.
        QTimer answering;
        answering.setInterval(5);
        connect(&answering, &QTimer::timeout, [this, &dialogue] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal->property("answered").toBool())
                return;
            // Marks the dialog before answering it. The timer fires every 5 ms, and a dialog that
            // takes longer to close would otherwise be answered twice.
            modal->setProperty("answered", true);
            if (auto *question = qobject_cast<QInputDialog *>(modal)) {
                question->setTextValue(dialogue.columns);
                question->accept();
            } else if (auto *save = qobject_cast<QFileDialog *>(modal)) {
                dialogue.saveDialogShown = true;
                dialogue.filters = save->nameFilters();
                if (dialogue.fileName.isEmpty()) {
                    save->reject();
                    return;
                }
                if (!dialogue.filter.isEmpty()) {
                    // As a user picks it: from the list, with the keyboard.
                    auto *types = save->findChild<QComboBox *>("fileTypeCombo");
                    // Stops at the filter wanted or at the last entry, so a filter that is not
                    // offered does not make the loop endless. The comparison of the file written
                    // then shows the wrong type.
                    while (types->currentText() != dialogue.filter && types->currentIndex() + 1 < types->count())
                        QTest::keyClick(types, Qt::Key_Down);
                }
                // A plain name lands in the fixture's folder this way, while an absolute path
                // typed as the name keeps its own folder. The edit field and the filter list are
                // found by the object names of Qt's own file dialog, so the system's native one
                // would not do.
                save->setDirectory(m_fixture->folder());
                save->findChild<QLineEdit *>("fileNameEdit")->setText(dialogue.fileName);
                // Queued, so that accept runs after this tick has returned. A message box it opens
                // can then be answered by a later tick, which a call from within the handler would
                // hold up. Calling by name also gets round accept being protected in QFileDialog.
                QMetaObject::invokeMethod(save, "accept", Qt::QueuedConnection);
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                // The texts are copied before the click, since the box closes with it and may be
                // gone afterwards.
                dialogue.boxes << ShownBox{box->windowTitle(), box->text(), box->icon(), {}};
                box->buttons().constFirst()->click();
            }
        });
        answering.start();
        QTest::mouseClick(control<QPushButton>("SpeichernBtn"), Qt::LeftButton);
        answering.stop();
    }

    // LibreOffice's CSV with commas; text cells come out quoted, so a number
    // stored as text shows.
    static inline const QString loCommas = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true";

    // Qt Test uses one object for the whole run, so this folder and the files in it last until the
    // end, when its destructor removes them.
    QTemporaryDir m_dir;
    QString m_path;
    int m_conversions = 0;
    std::unique_ptr<PseudoTerminal> m_board;
};

// Supplies main() with an application object for the widgets. The class with Q_OBJECT is declared
// in a .cpp, so the code moc generates for it has to be included below.
QTEST_MAIN(TestExport)
#include "test_export.moc"
