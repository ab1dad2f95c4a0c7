/*
 * Drives the main window through its widgets and checks the start sequence, port selection, file
 * loading, conversion and accessibility. Each test, and each data row, gets a new settings folder
 * and two new pseudo-terminals, which stand for COM3 and COM5. A test first calls writeSettings,
 * then start, which builds the window on those settings and returns the message boxes that
 * appeared meanwhile. Closing the window writes the port back, so tests of stored values call
 * close and then read the file with a fresh QSettings.
 */
#include "support/programhome.h"
#include "Com.h"
#include "mainform.h"
#include "porttable.h"
#include "programfiles.h"
#include "pseudoterminal.h"
#include "support/modaldialogs.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <termios.h>

namespace {

// Reads the speed the program has set on its end of the line: on Linux, tcgetattr on the master
// descriptor reports the slave's settings.
speed_t slaveSpeed(const PseudoTerminal &pty)
{
    // Zeroed so that a failed tcgetattr yields speed 0, which matches neither B9600 nor B1200.
    termios settings{};
    tcgetattr(pty.masterFd(), &settings);
    return cfgetospeed(&settings);
}

} // namespace

// The window as a user meets it: its own settings folder, its ports on
// pseudo-terminals.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // As the program's start-up names it.
        QApplication::setApplicationDisplayName("Brennwerk");
    }

    void init()
    {
        m_home = std::make_unique<ProgramHome>();
        m_pty3 = std::make_unique<PseudoTerminal>();
        m_pty5 = std::make_unique<PseudoTerminal>();
    }

    void cleanup()
    {
        m_window.reset();
    }

    void startSequence_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("written");
        // The null string makes writeSettings leave out just the com key; the device paths are
        // still written. Port 1 is then the default, at index 0. The empty caption means that the
        // caption is not compared.
        QTest::newRow("no settings file") << QString() << 0 << "" << "1";
        QTest::newRow("port 3") << "3" << 2 << "COM 3" << "3";
        QTest::newRow("hexadecimal port") << "$5" << 4 << "COM 5" << "5";
        // The index is the port number less one, so 0 gives -1, no selection. Numbers above 12 or
        // below 0 also select nothing, yet they are written back unchanged on closing.
        QTest::newRow("port 0") << "0" << -1 << "COM ?" << "0";
        // Text that is no number falls back to port 1, and closing replaces it in the file with 1.
        QTest::newRow("garbage") << "drei" << 0 << "" << "1";
        QTest::newRow("beyond COM12") << "13" << -1 << "COM ?" << "13";
        QTest::newRow("negative") << "-4" << -1 << "COM ?" << "-4";
    }
    void startSequence()
    {
        QFETCH(QString, stored);
        QFETCH(int, selected);
        QFETCH(QString, caption);
        QFETCH(QString, written);
        writeSettings(stored);
        start();

        auto *selector = m_window->findChild<QComboBox *>("ComboBox1");
        QCOMPARE(selector->currentIndex(), selected);
        if (!caption.isEmpty())
            QCOMPARE(QString::fromStdString(com()->caption()), caption);
        // Only ports 3 and 5 have a pseudo-terminal behind them, so only these rows can expect an
        // open line and a speed. The start sequence leaves it at 9600.
        if (caption.startsWith("COM ") && caption != "COM ?") {
            QCOMPARE(com()->state(), brennwerk::ComLine::State::Open);
            QCOMPARE(slaveSpeed(caption == "COM 3" ? *m_pty3 : *m_pty5), speed_t(B9600));
        }
        QCOMPARE(m_window->windowTitle(), QString("Brennwerk"));
        QCOMPARE(m_window->flashTable().rowCount(), 945);
        QVERIFY(!m_window->findChild<QLabel *>("Image1")->isVisible());

        m_window->close();
        // Closing the window also releases the port, which com() reports as number 0.
        QCOMPARE(com()->comNr(), 0);
        QCOMPARE(QSettings(settingsPath(), QSettings::IniFormat).value("Einstellungen/com").toString(), written);
        QCOMPARE(QSettings(settingsPath(), QSettings::IniFormat).value("Schnittstellen/COM3").toString(),
                 QString::fromStdString(m_pty3->slavePath()));
    }

    void portChange()
    {
        writeSettings("3");
        start();
        auto *selector = m_window->findChild<QComboBox *>("ComboBox1");

        selector->setCurrentIndex(4);
        QCOMPARE(QString::fromStdString(com()->caption()), QString("COM 5"));
        QCOMPARE(m_window->portNr, 5);
        // A freshly chosen port keeps the speed every open gives it.
        QCOMPARE(slaveSpeed(*m_pty5), speed_t(B1200));

        // COM7 has no entry in the settings, so its device is the default ttyS6, one below the
        // port number. A failed open still keeps port 7 as the chosen one.
        selector->setCurrentIndex(6);
        QCOMPARE(com()->state(), brennwerk::ComLine::State::OpenFailed);
        QCOMPARE(m_window->portNr, 7);
        QVERIFY(com()->toolTip().contains("ttyS6"));

        // Typing selects the item the text names.
        selector->setEditText("com3");
        QCOMPARE(m_window->portNr, 3);
        QCOMPARE(QString::fromStdString(com()->caption()), QString("COM 3"));
        // This text names no item, so the port becomes 0.
        selector->setEditText("COM");
        QCOMPARE(m_window->portNr, 0);

        // The port that could not be opened is chosen again to show that closing stores the
        // choice, not the last port that worked.
        selector->setCurrentIndex(6);
        m_window->close();
        QCOMPARE(QSettings(settingsPath(), QSettings::IniFormat).value("Einstellungen/com").toString(), QString("7"));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("error");
        const QString blink = BRENNWERK_TEST_DATA "/blink.hex";
        QTest::newRow("one readable file") << QStringList{blink} << "Brennwerk [blink.hex]" << "";
        // A file is loaded only when there is exactly one parameter. Two are neither joined nor
        // tried singly, so there is no error either.
        QTest::newRow("two parameters") << QStringList{BRENNWERK_TEST_DATA "/blink", "hex"} << "Brennwerk" << "";
        QTest::newRow("none") << QStringList{} << "Brennwerk" << "";
        QTest::newRow("missing file") << QStringList{"/nonexistent/x.hex"} << "Brennwerk"
                                      << "Datei /nonexistent/x.hex kann nicht geöffnet werden. No such file or directory.";
    }
    void commandLine()
    {
        QFETCH(QStringList, parameters);
        QFETCH(QString, title);
        QFETCH(QString, error);
        writeSettings("3");
        const auto boxes = start(parameters);

        QCOMPARE(m_window->windowTitle(), title);
        auto *memo = m_window->findChild<QPlainTextEdit *>("Memo1");
        if (title.contains("blink.hex"))
            QVERIFY(memo->toPlainText().startsWith(":10000000"));
        else
            QVERIFY(memo->toPlainText().isEmpty());
        if (error.isEmpty()) {
            QVERIFY(boxes.isEmpty());
        } else {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].text, error);
            QCOMPARE(boxes[0].caption, QString("Brennwerk"));
            QCOMPARE(boxes[0].icon, QMessageBox::Critical);
            QCOMPARE(boxes[0].buttons, QStringList{"OK"});
            // The error ended the start sequence after the port was opened.
            QCOMPARE(com()->state(), brennwerk::ComLine::State::Open);
            // The path is stored before the file is opened, so it remains after the failure while
            // the title stays plain.
            QCOMPARE(m_window->hexDatei, parameters.constFirst());
        }
    }

    void conversionThroughTheWindow_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("transferEnabled");
        QTest::addColumn<QString>("view");
        // Only lines with a colon in the first column survive in the view, so the comment, the
        // blank line and the indented record go, and CRLF becomes a plain line break.
        QTest::newRow("records among comments")
            << QByteArray("; made by hand\r\n:02000000FFC03F\r\n\r\n  :0200020001002B\r\n:00000001FF\r\n") << "" << ""
            << true << ":02000000FFC03F\n:00000001FF";
        // Address 0x075E is byte 1886, which is word 943, the word that the accepted row above
        // shows taken by the moved jump. The record is refused although it carries no data.
        QTest::newRow("too large") << QByteArray(":00075E00FF\n") << "HEX-Datei zu groß!" << "Fehler" << false
                                   << ":00075E00FF";
        // The record ends after its address, so the next field is empty and the number conversion
        // sees nothing but the $ prefix.
        QTest::newRow("malformed line") << QByteArray(":020000\n") << "'$' ist kein gültiger Integerwert." << "Brennwerk"
                                        << false << ":020000";
    }
    void conversionThroughTheWindow()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        QFETCH(bool, transferEnabled);
        QFETCH(QString, view);
        writeSettings("3");
        const QString path = m_home->filePath("prog.hex");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.close();
        start({path});

        const auto boxes = closingMessageBoxes([this] { click("UebernehmenBtn"); });
        QCOMPARE(m_window->findChild<QPlainTextEdit *>("Memo1")->toPlainText(), view);
        QCOMPARE(m_window->findChild<QPushButton *>("UebertragenBtn")->isEnabled(), transferEnabled);
        if (message.isEmpty()) {
            QVERIFY(boxes.isEmpty());
            const auto &table = m_window->flashTable();
            // Cells are addressed by column, then row, and row 0 holds the heads, so word n is in
            // row n + 1. 175 and 195 are 0xAF and 0xC3, low byte first: 0xC3AF, an RJMP by 943
            // that leads from word 0 to word 944. In row 944, 80 and 205 form 0xCD50, an RJMP by
            // -688, and 943 + 1 - 688 = 256 = 0x100, the program's old start.
            QCOMPARE(table.cell(1, 1), std::string("175"));
            QCOMPARE(table.cell(2, 1), std::string("195"));
            // Word 0 was RJMP to word 0x100: word 943 jumps there.
            QCOMPARE(table.cell(1, 944), std::string("80"));
            QCOMPARE(table.cell(2, 944), std::string("205"));
            // The indented record vanished with the comment.
            QCOMPARE(table.cell(1, 2), std::string("0"));
        } else {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].text, message);
            QCOMPARE(boxes[0].caption, caption);
        }
    }

    void oversizedFileIsRefused()
    {
        writeSettings("3");
        const QString path = m_home->filePath("huge.hex");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // 3 << 20 is 3145728 bytes, all in a single line.
        out.write(QByteArray(3 << 20, 'A'));
        out.close();
        const auto boxes = start({path});
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QString("Text überschreitet Memo-Kapazität."));
        QVERIFY(m_window->findChild<QPlainTextEdit *>("Memo1")->toPlainText().isEmpty());
    }

    void clearEmptiesTheTerminal()
    {
        writeSettings("3");
        start();
        m_window->empfangsListe = {"1", "2"};
        m_window->findChild<QPlainTextEdit *>("Memo2")->setPlainText("001 002");
        // Enabled by hand, as nothing was received; the disabled state checked below can then only
        // come from the click.
        m_window->findChild<QPushButton *>("SpeichernBtn")->setEnabled(true);
        click("ClearBtn");
        QVERIFY(m_window->empfangsListe.empty());
        QVERIFY(m_window->findChild<QPlainTextEdit *>("Memo2")->toPlainText().isEmpty());
        QVERIFY(!m_window->findChild<QPushButton *>("SpeichernBtn")->isEnabled());
    }

    void controlsAreNamedForAssistiveTechnology()
    {
        writeSettings("3");
        start({BRENNWERK_TEST_DATA "/blink.hex"});
        closingMessageBoxes([this] { click("UebernehmenBtn"); });
        // Names are collected rather than checked one by one, so a failure lists all the controls
        // concerned.
        QStringList unnamed;
        for (QWidget *control : m_window->findChildren<QWidget *>()) {
            const bool named = qobject_cast<QAbstractButton *>(control) || qobject_cast<QLineEdit *>(control)
                || qobject_cast<QPlainTextEdit *>(control) || qobject_cast<QComboBox *>(control)
                || qobject_cast<QAbstractItemView *>(control) || qobject_cast<QProgressBar *>(control)
                || qobject_cast<TCom *>(control)
                || (qobject_cast<QLabel *>(control) && !qobject_cast<QLabel *>(control)->pixmap().isNull());
            // Unnamed objects are the parts inside a control, read through it.
            if (!named || control->objectName().isEmpty() || control->objectName().startsWith("qt_"))
                continue;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            if (!accessible || accessible->text(QAccessible::Name).isEmpty())
                unnamed << control->objectName();
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));

        // The table reads out its cells and heads.
        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(m_window->findChild<QTableView *>("StringGrid1"));
        QAccessibleTableInterface *table = grid->tableInterface();
        QVERIFY(table);
        // Here the heads do not count and the row comes first: cellAt(0, 1) is the cell that
        // flashTable gives as cell(2, 1).
        QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Name), QString("175"));
        QCOMPARE(table->cellAt(0, 1)->text(QAccessible::Name), QString("195"));
        QCOMPARE(table->columnDescription(0), QString("LB"));
    }

private:
    QString settingsPath() const { return m_home->filePath("brennwerk.ini"); }

    void writeSettings(const QString &port)
    {
        // The destructor of this local object writes the file, so the values are on disk before
        // start builds the window.
        QSettings settings(settingsPath(), QSettings::IniFormat);
        if (!port.isNull())
            settings.setValue("Einstellungen/com", port);
        settings.setValue("Schnittstellen/COM3", QString::fromStdString(m_pty3->slavePath()));
        settings.setValue("Schnittstellen/COM5", QString::fromStdString(m_pty5->slavePath()));
        // Port 1 is the default, so it is pointed at a missing device to keep the tests off a real
        // serial port.
        settings.setValue("Schnittstellen/COM1", "/nonexistent/ttyS0");
    }

    QList<ShownBox> start(const QStringList &parameters = {})
    {
        // The window is built and its events are run inside the helper, because the start sequence
        // may raise a box before the table check is met or shortly after.
        return closingMessageBoxes([&] {
            m_window = std::make_unique<TForm1>(m_ports, parameters);
            m_window->show();
            QVERIFY(waitUntil([this] { return m_window->flashTable().rowCount() == 945; }));
            // Gives steps still queued after the table was filled time to run before the caller
            // checks the window.
            QTest::qWait(20);
        });
    }

    TCom *com() const { return m_window->findChild<TCom *>("Com"); }

    void click(const char *name)
    {
        QTest::mouseClick(m_window->findChild<QPushButton *>(name), Qt::LeftButton);
    }

    std::unique_ptr<ProgramHome> m_home;
    std::unique_ptr<PseudoTerminal> m_pty3;
    std::unique_ptr<PseudoTerminal> m_pty5;
    // Built before any settings exist, so it takes the lookup function and not finished paths. It
    // must stay declared above m_window, which is given it and is therefore destroyed first.
    brennwerk::PortTable m_ports{programfiles::portDevice};
    std::unique_ptr<TForm1> m_window;
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
