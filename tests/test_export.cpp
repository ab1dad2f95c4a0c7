/*
 * Tests the export of received values, from the cell table up to the window. mache_Tabelle() lays
 * a list of values out in columns, schreibe_Tabelle() writes the table as Excel or CSV, and
 * exportChoice() says beforehand which formats can hold it; the first tests call these directly
 * and compare bytes, texts and refusals. readBySpreadsheets() lets gnumeric and LibreOffice read
 * the files when they are installed. The last two tests go through the real window and need this
 * order: openWindow() connects it to a pseudo-terminal, receive() feeds it bytes, exportWith()
 * answers the dialogs of the save button.
 */
#include "Com.h"
#include "exporttable.h"
#include "mainform.h"
#include "pseudoterminal.h"
#include "support/modaldialogs.h"
#include "support/programhome.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <fcntl.h>
#include <unistd.h>

using namespace brennwerk;

// Test data columns and QFETCH need these types known to Qt's meta-type system. The declarations
// have to stand outside any namespace.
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
    for (int i = 0; i < count; ++i)
        list.push_back(std::to_string(i % 256));
    return list;
}

// A file that cannot be opened reads as empty, so a missing export shows up as a failed comparison
// of contents.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Goes the way of a real export: lay out, write, then read the file back. Exceptions of the writer
// are not caught here, so callers use lists within the limits.
QByteArray exportToBytes(const std::vector<std::string> &list, int columns, const QString &path,
                         ExportFormat format = ExportFormat::Excel)
{
    ExportTable table;
    mache_Tabelle(list, columns, table, {});
    schreibe_Tabelle(table, path.toStdString(), format);
    return readFile(path);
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

// The rows of a CSV text as lists of cells, empty cells at a row's end left out.
QList<QByteArrayList> csvCells(const QByteArray &text, char separator)
{
    QList<QByteArrayList> rows;
    for (QByteArray line : text.split('\n')) {
        // The split at '\n' leaves the '\r' of the line end, which trimmed() removes: "4;5\r\n"
        // gives the cells 4 and 5.
        line = line.trimmed();
        QByteArrayList cells = line.split(separator);
        while (!cells.isEmpty() && cells.constLast().isEmpty())
            cells.removeLast();
        rows << cells;
    }
    // The text after the last line end counts as an empty row, and so does the extra row written
    // for a list shorter than one row. Both are dropped, so expectedCells() need not know of them.
    while (!rows.isEmpty() && rows.constLast().isEmpty())
        rows.removeLast();
    return rows;
}

// The cells a list laid out in `columns` columns must show.
QList<QByteArrayList> expectedCells(const std::vector<std::string> &list, int columns)
{
    QList<QByteArrayList> rows;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A new row starts at each multiple of the column count: with 5 values in 3 columns at
        // index 0 and 3, giving rows of three and two cells.
        if (i % columns == 0)
            rows << QByteArrayList();
        rows.last() << QByteArray::fromStdString(list[i]);
    }
    return rows;
}

// Start and end of the Excel files expected here, 12 and 4 bytes long. Between them stands one
// 14-byte record for each filled cell.
const QByteArray bof = QByteArray::fromHex("090808000000100000000000");
const QByteArray eof = QByteArray::fromHex("0a000000");
// The refusals are compared word for word, both with what the writers throw and with what the
// window shows.
const QString rowRefusal = "Zu viele Werte für Excel: höchstens 16384 Zeilen! Als CSV lassen sie sich speichern.";
const QString columnRefusal = "Zu viele Spalten für eine Tabelle: höchstens 256 Spalten!";

// What the export dialogue showed, and how the user answers it.
struct ExportDialogue {
    // The arguments are the user's side; the remaining fields are filled in by exportWith(), which
    // appends to boxes, so a dialogue object serves one export.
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

    bool saveDialogShown = false;
    QStringList filters;
    QList<ShownBox> boxes;
};

} // namespace

class TestExport : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath("werte.xls");
        // m_dir serves all tests, so a file left by an earlier one has to go:
        // writersRefuseBeyondTheLimits() checks that a refused export leaves no file at this path.
        QFile::remove(m_path);
    }

    // The window is destroyed before the next openWindow() replaces its home folder and its
    // pseudo-terminal.
    void cleanup() { m_window.reset(); }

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
        // An empty list gives a single cell holding 0, whatever the column count, and not a file
        // without cells.
        QTest::newRow("empty list") << QStringList{} << 5 << QByteArray::fromHex("7e020a00000000000000" "02000000");
    }

    void fileBytes()
    {
        QFETCH(QStringList, list);
        QFETCH(int, columns);
        QFETCH(QByteArray, cells);
        QCOMPARE(exportToBytes(values(list), columns, m_path).toHex(' '), (bof + cells + eof).toHex(' '));
    }

    void csvText_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("7 and 255 in one column") << QStringList{"7", "255"} << 1 << QByteArray("7\r\n255\r\n");
        QTest::newRow("five values in three columns")
            << QStringList{"1", "2", "3", "4", "5"} << 3 << QByteArray("1;2;3\r\n4;5\r\n");
        QTest::newRow("empty list keeps the 0") << QStringList{} << 5 << QByteArray("0\r\n");
        // The two values do not even fill the first row, yet a second row follows; in the CSV it
        // is a blank line.
        QTest::newRow("shorter than a row: second row empty") << QStringList{"9", "0"} << 3
                                                              << QByteArray("9;0\r\n\r\n");
        // $1F is 16 + 15 = 31 and 0x10 is 16; the file gets numbers, not the text of the list.
        QTest::newRow("hexadecimal text written decimal") << QStringList{"$1F", "0x10"} << 2
                                                          << QByteArray("31;16\r\n");
    }

    void csvText()
    {
        QFETCH(QStringList, list);
        QFETCH(int, columns);
        QFETCH(QByteArray, text);
        QCOMPARE(exportToBytes(values(list), columns, m_dir.filePath("werte.csv"), ExportFormat::Csv), text);
    }

    void replacesAnExistingFile_data()
    {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<int>("size");
        // 12 + 14 + 4 = 30 bytes for the one cell holding 0; as CSV, 0 and the line end make 3.
        // Had the old content not been cut off, the file would still be 1000 bytes long.
        QTest::newRow("Excel") << ExportFormat::Excel << 30;
        QTest::newRow("CSV") << ExportFormat::Csv << 3;
    }

    void replacesAnExistingFile()
    {
        QFETCH(ExportFormat, format);
        QFETCH(int, size);
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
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
        QTest::newRow("shorter than a row gives a second, empty row") << QStringList{"9", "8"} << 3 << "9,8,|,,";
        // Four values in two columns need exactly two rows; no empty third one is added.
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
        // clear_Tabelle() first shrinks the table to one empty cell, then calls the function, and
        // puts the 0 in last. What runs inside the call sees the empty cell.
        clear_Tabelle(table, [&] {
            ++calls;
            QCOMPARE(table.columnCount(), 1);
            QCOMPARE(table.rowCount(), 1);
            QCOMPARE(table.cell(0, 0), std::string());
        });
        QCOMPARE(calls, 1);
        QCOMPARE(layout(table), QString("0"));
        // Cells gained by growing must be empty and must not show values from before the reset.
        table.setColumnCount(3);
        table.setRowCount(2);
        QCOMPARE(layout(table), QString("0,,|,,"));
    }

    // Only the values decide: a wide column count with few values loses nothing.
    void choices_data()
    {
        QTest::addColumn<qulonglong>("count");
        QTest::addColumn<int>("columns");
        QTest::addColumn<std::vector<ExportFormat>>("formats");
        QTest::addColumn<QString>("message");
        const std::vector<ExportFormat> both{ExportFormat::Excel, ExportFormat::Csv};
        const std::vector<ExportFormat> csv{ExportFormat::Csv};
        QTest::newRow("16384 rows") << 16384ull << 1 << both << "";
        QTest::newRow("16385 rows") << 16385ull << 1 << csv << rowRefusal;
        QTest::newRow("a long capture in CSV") << 5000000ull << 3 << csv << rowRefusal;
        // 16384 * 256 = 4194304 values just fill the sheet; one more needs row 16385 and leaves
        // CSV as the only format.
        QTest::newRow("16384 full rows of 256") << 16384ull * 256 << 256 << both << "";
        QTest::newRow("one value more") << 16384ull * 256 + 1 << 256 << csv << rowRefusal;
        QTest::newRow("256 columns") << 256ull << 256 << both << "";
        QTest::newRow("257 columns") << 257ull << 257 << std::vector<ExportFormat>{} << columnRefusal;
        // 300 values fill 300 of the 1000 columns, past the limit of 256, so neither format is
        // left. In the next row 3 values use 3 columns, and the huge column count does not matter.
        QTest::newRow("257 columns, one row partly filled") << 300ull << 1000 << std::vector<ExportFormat>{}
                                                            << columnRefusal;
        QTest::newRow("huge column count, few values") << 3ull << 2000000000 << both << "";
        QTest::newRow("empty list, many columns") << 0ull << 1000 << both << "";
    }

    void choices()
    {
        QFETCH(qulonglong, count);
        QFETCH(int, columns);
        QFETCH(std::vector<ExportFormat>, formats);
        QFETCH(QString, message);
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
        QTest::addColumn<int>("lines");
        QTest::newRow("Excel, 16384 rows") << 16384 << 1 << ExportFormat::Excel << "" << 0;
        QTest::newRow("Excel, 16385 rows") << 16385 << 1 << ExportFormat::Excel << rowRefusal << 0;
        QTest::newRow("CSV, 70000 rows") << 70000 << 1 << ExportFormat::Csv << "" << 70000;
        // 257 values in 300 columns make one row of 257 filled cells: the column limit holds for
        // CSV as well, the row limit does not.
        QTest::newRow("Excel, 257 columns") << 257 << 300 << ExportFormat::Excel << columnRefusal << 0;
        QTest::newRow("CSV, 257 columns") << 257 << 300 << ExportFormat::Csv << columnRefusal << 0;
    }

    void writersRefuseBeyondTheLimits()
    {
        QFETCH(int, count);
        QFETCH(int, columns);
        QFETCH(ExportFormat, format);
        QFETCH(QString, refusal);
        QFETCH(int, lines);
        ExportTable table;
        mache_Tabelle(byteValues(count), columns, table, {});
        // One test covers both outcomes. Without an exception the data row must have expected
        // none; with one, the text must match and no file may have been created.
        try {
            schreibe_Tabelle(table, m_path.toStdString(), format);
            QVERIFY(refusal.isEmpty());
            // 16 bytes for start and end and 14 for each value: 16384 values make 229392 bytes.
            if (format == ExportFormat::Excel)
                QCOMPARE(QFileInfo(m_path).size(), 16 + 14 * qint64(count));
            else
                QCOMPARE(readFile(m_path).count("\r\n"), lines);
        } catch (const ExportLimitError &error) {
            QCOMPARE(QString::fromStdString(error.what()), refusal);
            QVERIFY(!QFile::exists(m_path));
        }
    }

    void formatOfTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<ExportFormat>("chosen");
        QTest::addColumn<ExportFormat>("format");
        // The typed extension decides, in upper or lower case; the format chosen before counts
        // only for names with another extension or none.
        QTest::newRow("xls while CSV chosen") << "/tmp/werte.xls" << ExportFormat::Csv << ExportFormat::Excel;
        QTest::newRow("csv while Excel chosen") << "/tmp/werte.csv" << ExportFormat::Excel << ExportFormat::Csv;
        QTest::newRow("upper case") << "/tmp/WERTE.CSV" << ExportFormat::Excel << ExportFormat::Csv;
        QTest::newRow("other extension") << "/tmp/werte.txt" << ExportFormat::Csv << ExportFormat::Csv;
        QTest::newRow("no dot") << "/tmp/werte_csv" << ExportFormat::Excel << ExportFormat::Excel;
        QTest::newRow("only the last extension") << "/tmp/werte.csv.xls" << ExportFormat::Csv << ExportFormat::Excel;
    }

    void formatOfTheName()
    {
        QFETCH(QString, name);
        QFETCH(ExportFormat, chosen);
        QFETCH(ExportFormat, format);
        QCOMPARE(exportFormatOf(name.toStdString(), chosen), format);
    }

    void unwritableTargets_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QString>("message");
        for (const auto &[name, format] : {std::pair{"Excel", ExportFormat::Excel}, std::pair{"CSV", ExportFormat::Csv}}) {
            QTest::addRow("%s, folder", name) << QDir::tempPath() << format << "kann nicht angelegt werden";
            QTest::addRow("%s, missing folder", name) << "/nonexistent/werte" << format << "kann nicht angelegt werden";
            // /dev/full opens like a file but answers a write with "no space left", so this row
            // reaches the error of writing where the others fail at creating.
            QTest::addRow("%s, disk full", name) << "/dev/full" << format << "kann nicht geschrieben werden";
        }
    }

    void unwritableTargets()
    {
        QFETCH(QString, path);
        QFETCH(ExportFormat, format);
        QFETCH(QString, message);
        ExportTable table;
        // 20000 values in 3 columns make 6667 rows, within the Excel limits, so the error raised
        // comes from the target and not from a refusal.
        mache_Tabelle(byteValues(20000), 3, table, {});
        try {
            schreibe_Tabelle(table, path.toStdString(), format);
            QFAIL("no error raised");
        } catch (const std::runtime_error &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(message), error.what());
        }
    }

    // Spreadsheet programs nobody here wrote must find every value in its
    // cell, up to the limits the refusal names. The CSV holds the same cells:
    // LibreOffice reads it with ';' as separator; gnumeric, which splits only at
    // commas and tabs unless asked in its window, writes the Excel file's cells
    // with ';' to compare with.
    void readBySpreadsheets()
    {
        struct Case {
            int count;
            int columns;
            bool excel;
        };
        // The cases reach both limits: excelRowLimit rows in one column and columnLimit cells in
        // one row. 20000 rows are too many for Excel, so that case is CSV alone.
        const Case cases[] = {{5, 3, true}, {256, 7, true}, {int(excelRowLimit), 1, true},
                              {int(columnLimit), int(columnLimit), true}, {20000, 1, false}};
        const auto name = [](const Case &table, const char *extension) {
            return QString("werte_%1_%2.%3").arg(table.count).arg(table.columns).arg(extension);
        };
        QStringList excelFiles;
        QStringList csvFiles;
        for (const Case &table : cases) {
            const std::vector<std::string> list = byteValues(table.count);
            const QString csv = m_dir.filePath(name(table, "csv"));
            // The CSV goes first through csvCells(), the test's own reading, so it is checked even
            // without a spreadsheet program installed.
            QCOMPARE(csvCells(exportToBytes(list, table.columns, csv, ExportFormat::Csv), ';'),
                     expectedCells(list, table.columns));
            csvFiles << csv;
            if (table.excel) {
                excelFiles << m_dir.filePath(name(table, "xls"));
                exportToBytes(list, table.columns, excelFiles.constLast());
            }
        }

        if (!ssconvert().isEmpty()) {
            for (const Case &table : cases) {
                if (!table.excel)
                    continue;
                const QString excel = m_dir.filePath(name(table, "xls"));
                // Converted files go to a folder of their own, since the export's own CSV has the
                // same name, such as werte_5_3.csv.
                const QString commas = m_dir.filePath("gnumeric/" + name(table, "csv"));
                const QString semicolons = m_dir.filePath("gnumeric/" + name(table, "txt"));
                QVERIFY(QDir(m_dir.path()).mkpath("gnumeric"));
                QVERIFY(run(ssconvert(), {excel, commas}));
                QCOMPARE(csvCells(readFile(commas), ','), expectedCells(byteValues(table.count), table.columns));
                QVERIFY(run(ssconvert(), {"-T", "Gnumeric_stf:stf_assistant", "-O", "separator=;", excel, semicolons}));
                QCOMPARE(csvCells(readFile(semicolons), ';'),
                         csvCells(readFile(m_dir.filePath(name(table, "csv"))), ';'));
            }
        }
        if (!libreOffice().isEmpty()) {
            // One start for all files of a kind: LibreOffice starts slowly.
            const QString commas = "csv:Text - txt - csv (StarCalc):44,34,76";
            // 44 is the character code of the comma written, 59 that of the semicolon read. Excel
            // and CSV inputs get separate output folders because werte_5_3.xls and werte_5_3.csv
            // both become werte_5_3.csv.
            QVERIFY(runLibreOffice({}, commas, "lo-excel", excelFiles));
            QVERIFY(runLibreOffice("CSV:59,34,76", commas, "lo-csv", csvFiles));
            for (const Case &table : cases) {
                const QList<QByteArrayList> expected = expectedCells(byteValues(table.count), table.columns);
                if (table.excel)
                    QCOMPARE(csvCells(readFile(m_dir.filePath("lo-excel/" + name(table, "csv"))), ','), expected);
                QCOMPARE(csvCells(readFile(m_dir.filePath("lo-csv/" + name(table, "csv"))), ','), expected);
            }
        }
        // The skip stands at the end, so that a program that is installed has done its checks
        // before the test is reported as skipped.
        if (ssconvert().isEmpty() || libreOffice().isEmpty())
            QSKIP("gnumeric's ssconvert or LibreOffice is not installed");
    }

    // Through the real window: a capture past the Excel rows is refused as
    // Excel right after the column box, and can still be saved as CSV.
    void windowOffersCsvForALongCapture()
    {
        openWindow();
        // One value more than Excel has rows. The values received here stay in the window for the
        // four exports that follow.
        const int count = int(excelRowLimit) + 1;
        receive(count);

        // 257 columns would fill 257 cells of a row, which neither format takes, so the program
        // must stop before the save dialog.
        ExportDialogue tooWide{"257", "breit"};
        exportWith(tooWide);
        QVERIFY(!tooWide.saveDialogShown);
        QCOMPARE(boxTexts(tooWide), QStringList{columnRefusal});
        // The settings file alone in the home folder shows that nothing was written.
        QCOMPARE(QDir(m_home->path()).entryList(QDir::Files), QStringList{"brennwerk.ini"});

        ExportDialogue cancelled{"1", {}};
        exportWith(cancelled);
        QCOMPARE(cancelled.filters, QStringList{"CSV (*.csv)"});
        QCOMPARE(boxTexts(cancelled), QStringList{rowRefusal});
        QCOMPARE(QDir(m_home->path()).entryList(QDir::Files), QStringList{"brennwerk.ini"});

        // An .xls name typed into the CSV-only dialog is refused by the writer.
        ExportDialogue typedXls{"1", "lang.xls"};
        exportWith(typedXls);
        // The first refusal follows the column box, the second is the writer's own, raised because
        // the name asks for Excel.
        QCOMPARE(boxTexts(typedXls), (QStringList{rowRefusal, rowRefusal}));
        QVERIFY(!QFile::exists(m_home->filePath("lang.xls")));

        ExportDialogue saved{"1", "lang"};
        exportWith(saved);
        QCOMPARE(boxTexts(saved), (QStringList{rowRefusal, "Empfangene Daten gesichert"}));
        QCOMPARE(csvCells(readFile(m_home->filePath("lang.csv")), ';'), expectedCells(byteValues(count), 1));
    }

    // With both formats offered, the filter picked decides the extension added
    // and the writer; a typed extension wins over the filter.
    void windowWritesTheFormatChosen_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("content");
        // Column by column: 7, 255, then 2.
        const QByteArray excel = bof + QByteArray::fromHex("7e020a000000000000001e000000" "7e020a00010000000000fe030000"
                                                           "7e020a000000010000000a000000") + eof;
        QTest::newRow("Excel, no extension") << "" << "werte" << "werte.xls" << excel;
        QTest::newRow("CSV, no extension") << "CSV (*.csv)" << "werte" << "werte.csv" << QByteArray("7;2\r\n255\r\n");
        QTest::newRow("CSV, typed .xls") << "CSV (*.csv)" << "werte.xls" << "werte.xls" << excel;
        QTest::newRow("Excel, typed .csv") << "Excel (*.xls)" << "werte.csv" << "werte.csv"
                                           << QByteArray("7;2\r\n255\r\n");
    }

    void windowWritesTheFormatChosen()
    {
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QByteArray, content);
        openWindow();
        // In two columns the values 7, 2 and 255 give a full row, 7 and 2, and a second row with
        // 255 alone.
        receive(QByteArray("\x07\x02\xFF"));
        ExportDialogue dialogue{"2", typed, filter};
        exportWith(dialogue);
        QCOMPARE(dialogue.filters, (QStringList{"Excel (*.xls)", "CSV (*.csv)"}));
        QCOMPARE(boxTexts(dialogue), QStringList{"Empfangene Daten gesichert"});
        QCOMPARE(QDir(m_home->path()).entryList({"werte*"}), QStringList{written});
        QCOMPARE(readFile(m_home->filePath(written)), content);
    }

private:
    // findExecutable() returns an empty string for a program not on PATH, which
    // readBySpreadsheets() takes as not installed.
    static QString ssconvert() { return QStandardPaths::findExecutable("ssconvert"); }
    static QString libreOffice() { return QStandardPaths::findExecutable("libreoffice"); }

    static bool run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        // gnumeric warns for every cell that the stream holds no formats.
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(program, arguments);
        // LibreOffice takes long to start on a busy machine.
        if (!process.waitForFinished(300000)) {
            // A QProcess must not be destroyed while its program runs, so the killed program is
            // waited for before returning.
            process.kill();
            process.waitForFinished();
            return false;
        }
        // exitCode() means something only after a normal exit, so a crash is ruled out first.
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // Converts the files into the folder outdir, in a profile of its own so
    // that a running LibreOffice of the user is neither used nor disturbed.
    bool runLibreOffice(const QString &inputFilter, const QString &outputFilter, const QString &outdir,
                        const QStringList &files)
    {
        QStringList arguments{"-env:UserInstallation=" + QUrl::fromLocalFile(m_dir.filePath("lo-profile")).toString(),
                              "--headless"};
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
        m_home = std::make_unique<ProgramHome>();
        m_board = std::make_unique<PseudoTerminal>();
        QSettings settings(m_home->filePath("brennwerk.ini"), QSettings::IniFormat);
        settings.setValue("Einstellungen/com", "3");
        settings.setValue("Schnittstellen/COM3", QString::fromStdString(m_board->slavePath()));
        // The settings have to be on disk before the window is made, or it would not find the
        // pseudo-terminal behind port 3.
        settings.sync();
        m_window = std::make_unique<TForm1>(QStringList{});
        m_window->show();
        QVERIFY(waitUntil([this] { return m_window->findChild<TCom *>("Com")->comNr() == 3; }));
        m_window->findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    }

    // A receive run in the text form during which the board sends bytes; the
    // view shows one character for each.
    void receive(const QByteArray &bytes)
    {
        // Window and board share one thread. A blocking write to a full pseudo-terminal would stop
        // the event loop that lets the window read, and both sides would wait for good.
        QVERIFY(::fcntl(m_board->masterFd(), F_SETFL, ::fcntl(m_board->masterFd(), F_GETFL) | O_NONBLOCK) == 0);
        auto *memo = m_window->findChild<QPlainTextEdit *>("Memo2");
        auto *button = m_window->findChild<QPushButton *>("EmpfangBtn");
        qsizetype sent = 0;
        bool stopped = false;
        QDeadlineTimer deadline(60000);
        QTimer board;
        board.setInterval(1);
        // The click that starts receiving does not return before the run ends, so the board's part
        // runs from a timer inside it: send what is left, wait until the view has caught up, then
        // click again to stop.
        connect(&board, &QTimer::timeout, [&] {
            if (sent < bytes.size()) {
                // A write may take part of the bytes or, with the buffer full, fail; sent moves on
                // by what was taken and the rest follows at a later tick.
                const ssize_t count = ::write(m_board->masterFd(), bytes.constData() + sent, bytes.size() - sent);
                if (count > 0)
                    sent += count;
            } else if (memo->toPlainText().remove('\n').size() == bytes.size() || deadline.hasExpired()) {
                // The timer stops before the click so that the button is not pressed again. After
                // 60 s the run is stopped even when characters are missing, and the size
                // comparison at the end reports it.
                board.stop();
                stopped = true;
                QTest::mouseClick(button, Qt::LeftButton);
            }
        });
        board.start();
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(stopped);
        QCOMPARE(memo->toPlainText().remove('\n').size(), bytes.size());
    }

    void receive(int count)
    {
        // The same sequence as in byteValues(), so that function supplies the values to expect.
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes += char(i % 256);
        receive(bytes);
    }

    // Clicks "Speichern" and answers the column box, the save dialog and
    // every message box as the dialogue says.
    void exportWith(ExportDialogue &dialogue)
    {
        QTimer answering;
        answering.setInterval(5);
        // The click further down returns only after the whole export, dialogs included, so a timer
        // has to answer them while it runs.
        connect(&answering, &QTimer::timeout, [this, &dialogue] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal->property("answered").toBool())
                return;
            // The timer fires every 5 ms and can meet a dialog again while it closes; the mark
            // keeps it from being answered twice.
            modal->setProperty("answered", true);
            if (auto *box = qobject_cast<QInputDialog *>(modal)) {
                box->setTextValue(dialogue.columns);
                box->accept();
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
                    // The second condition ends the loop at the last entry when the filter is not
                    // in the list.
                    while (types->currentText() != dialogue.filter && types->currentIndex() + 1 < types->count())
                        QTest::keyClick(types, Qt::Key_Down);
                }
                save->setDirectory(m_home->path());
                save->findChild<QLineEdit *>("fileNameEdit")->setText(dialogue.fileName);
                // accept() is protected in QFileDialog, so it is called by name. Queued, it runs
                // after this handler has returned, and the timer is free to answer a box it brings
                // up.
                QMetaObject::invokeMethod(save, "accept", Qt::QueuedConnection);
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                // The box is noted before its button is pressed, as it may not outlive the click.
                dialogue.boxes << ShownBox{box->windowTitle(), box->text(), box->icon(), {}};
                box->buttons().constFirst()->click();
            }
        });
        answering.start();
        QTest::mouseClick(m_window->findChild<QPushButton *>("SpeichernBtn"), Qt::LeftButton);
        answering.stop();
    }

    // One folder for the whole test class, removed with it. m_home and m_board stand before
    // m_window and are therefore destroyed after it.
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<ProgramHome> m_home;
    std::unique_ptr<PseudoTerminal> m_board;
    std::unique_ptr<TForm1> m_window;
};

QTEST_MAIN(TestExport)
#include "test_export.moc"
