// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/pseudoterminal.h"
#include "gui/mainform.h"
#include "gui/pages/terminalpage.h"
#include "gui/pages/uploadpage.h"
#include "gui/widgets/com.h"
#include "gui/widgets/portselector.h"
#include "serial/serialdevice.h"
#include "support/filebytes.h"
#include "support/windowtestbase.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <termios.h>
#include <unistd.h>

namespace {

// On Linux the master end reports the line settings of the slave, so the speed the window has set
// can be read without opening the slave a second time. If tcgetattr() fails, the zeroed structure
// yields B0, which does not match the B9600 the tests expect.
speed_t slaveSpeed(const PseudoTerminal &pty)
{
    termios settings{};
    tcgetattr(pty.masterFd(), &settings);
    return cfgetospeed(&settings);
}

} // namespace

// The window as a user meets it: its own settings folder, its ports on
// pseudo-terminals.
class TestMainWindow : public WindowTestBase {
    Q_OBJECT
private slots:
    // New pairs for every case, so that no unread bytes or line settings pass from one to the
    // next. They must exist before writeSettings(), which enters their paths in the settings.
    void init() override
    {
        WindowTestBase::init();
        m_pty3 = std::make_unique<PseudoTerminal>();
        m_pty5 = std::make_unique<PseudoTerminal>();
    }

    // Each row gives the stored "com" text, the item then selected (-1 for none), the caption of
    // the port panel and the "com" text left after closing. Port n is item n - 1. An empty caption
    // means that it is not compared.
    void startSequence_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("written");
        // Without a stored value the window takes port 1, item 0, and writes that down on closing.
        QTest::newRow("no settings file") << QString() << 0 << ""
                                          << "1";
        QTest::newRow("port 3") << "3" << 2 << "COM 3"
                                << "3";
        // The dollar sign marks hexadecimal. The value is read as 5 and written back in decimal,
        // without the sign.
        QTest::newRow("hexadecimal port") << "$5" << 4 << "COM 5"
                                          << "5";
        // Port 0 has no item, so nothing is selected, yet the number itself survives closing. The
        // rows for 14 and -4 keep to the same rule.
        QTest::newRow("port 0") << "0" << -1 << "COM ?"
                                << "0";
        // Kept for the user to mend; see unreadablePortSettingStays.
        QTest::newRow("garbage") << "drei" << 0 << ""
                                 << "drei";
        // 13 is the simulated board, where it is built.
        QTest::newRow("beyond the ports") << "14" << -1 << "COM ?"
                                          << "14";
        QTest::newRow("negative") << "-4" << -1 << "COM ?"
                                  << "-4";
    }
    void startSequence()
    {
        QFETCH(QString, stored);
        QFETCH(int, selected);
        QFETCH(QString, caption);
        QFETCH(QString, written);
        // The settings must be in place before start(), as the window takes its port from them
        // while starting.
        writeSettings(stored);
        start();

        auto *selector = window().findChild<QComboBox *>("ComboBox1");
        QCOMPARE(selector->currentIndex(), selected);
        if (!caption.isEmpty())
            QCOMPARE(QString::fromStdString(com()->caption()), caption);
        // Only the rows for COM 3 and COM 5 lead to a pseudo-terminal, so only there can an open
        // port and its speed be checked.
        if (caption.startsWith("COM ") && caption != "COM ?") {
            QCOMPARE(com()->state(), brennwerk::ComLine::State::Open);
            QCOMPARE(slaveSpeed(caption == "COM 3" ? *m_pty3 : *m_pty5), speed_t(B9600));
        }
        QCOMPARE(window().windowTitle(), QString("Brennwerk"));
        QCOMPARE(window().uploadPage().flashTable().rowCount(), brennwerk::FlashTable::wordCount);
        QVERIFY(!window().findChild<QLabel *>("Image1")->isVisible());

        // Closing does two things that are checked next: it gives the port back and it writes the
        // settings.
        window().close();
        // Closed: another program may have it.
        if (caption == "COM 3")
            QVERIFY(brennwerk::SerialDevice::open(m_pty3->slavePath(), {}).device);
        QCOMPARE(QSettings(settingsPath(), QSettings::IniFormat).value("Einstellungen/com").toString(), written);
        // The device entered for COM3 must still be there after the window has written its own
        // values to the same file.
        QCOMPARE(QSettings(settingsPath(), QSettings::IniFormat).value("Schnittstellen/COM3").toString(),
                 QString::fromStdString(m_pty3->slavePath()));
    }

    void portChange()
    {
        writeSettings("3");
        start();
        auto *selector = window().findChild<QComboBox *>("ComboBox1");
        // Counted before anything is typed, to compare with the count after the two presses of
        // Enter below.
        const int items = selector->count();

        selector->setCurrentIndex(4);
        QVERIFY(m_fixture->waitForLine());
        QCOMPARE(QString::fromStdString(com()->caption()), QString("COM 5"));
        QCOMPARE(window().portNr(), 5);
        // Ready for the board, as the port opened at the start.
        QCOMPARE(slaveSpeed(*m_pty5), speed_t(B9600));

        // Item 6 is COM7, whose device is a ttyS6 that cannot be opened. The choice stands all the
        // same: the port number becomes 7, and the panel's tooltip names the device.
        selector->setCurrentIndex(6);
        QVERIFY(m_fixture->waitForLine());
        QCOMPARE(com()->state(), brennwerk::ComLine::State::OpenFailed);
        QCOMPARE(window().portNr(), 7);
        QVERIFY(com()->toolTip().contains("ttyS6"));

        // Typing selects the item the text names.
        selector->setEditText("com3");
        QVERIFY(m_fixture->waitForLine());
        QCOMPARE(window().portNr(), 3);
        QCOMPARE(QString::fromStdString(com()->caption()), QString("COM 3"));
        // The text without a number names no item, which makes the port number 0.
        selector->setEditText("COM");
        QCOMPARE(window().portNr(), 0);
        // Text typed and confirmed with Enter never becomes an item: the
        // next start must still find port n as item n - 1.
        selector->lineEdit()->clear();
        // The keys arrive one by one, so the text passes through incomplete names before it reads
        // COM5. The "x" typed afterwards makes it COM5x, which again names no item and gives port
        // 0.
        QTest::keyClicks(selector, "COM5");
        QTest::keyClick(selector, Qt::Key_Return);
        QCOMPARE(window().portNr(), 5);
        QTest::keyClicks(selector, "x");
        QTest::keyClick(selector, Qt::Key_Return);
        // An editable QComboBox by default adds confirmed text as a new item at the end. One item
        // more would show here.
        QCOMPARE(selector->count(), items);
        QCOMPARE(window().portNr(), 0);

        // A port that did not open is remembered like any other: 7 has to be in the file after
        // closing.
        selector->setCurrentIndex(6);
        window().close();
        QCOMPARE(QSettings(settingsPath(), QSettings::IniFormat).value("Einstellungen/com").toString(), QString("7"));
    }

    // Beside each number the open list shows the device it reaches and
    // whether that is there, looked up again at every opening; the items keep
    // their own texts, so typed text still finds them.
    void portDevices()
    {
        const QString pty3 = QString::fromStdString(m_pty3->slavePath());
        const QString missing = m_fixture->filePath("ttyUSB7");
        // A link that stands for a plugged-in adapter. It can be removed later, as if the adapter
        // were pulled out, without touching the pseudo-terminal behind it.
        const QString link = m_fixture->filePath("usb-FTDI_FT232R_USB_UART-if00-port0");
        QVERIFY(QFile::link(QString::fromStdString(m_pty5->slavePath()), link));
        writeSettings("1");
        // writeSettings() has already entered COM3 and COM5; these two add a device that is
        // missing and one reached through a link. COM7 gets no entry and shows its /nonexistent
        // path below.
        m_fixture->mapPort(4, missing);
        m_fixture->mapPort(6, link);
        start();
        auto *selector = window().findChild<QComboBox *>("ComboBox1");

        selector->showPopup();
        // Takes the item, not the port: device(2) belongs to COM3 and device(5) to COM6.
        const auto device
            = [selector](int item) { return selector->itemData(item, PortSelector::deviceRole).toString(); };
        QCOMPARE(device(2), pty3 + " (vorhanden)");
        QCOMPARE(device(3), missing + " (nicht vorhanden)");
        QCOMPARE(device(5), link + " (vorhanden)");
        QCOMPARE(device(6), QString("/nonexistent/ttyS6 (nicht vorhanden)"));
        // The list draws the device beside the item and is wide enough for it.
        QAbstractItemView *list = selector->view();
        const QModelIndex item3 = list->model()->index(2, 0);
        const int drawnWidth = list->fontMetrics().horizontalAdvance("COM3 – " + device(2));
        QStyleOptionViewItem option;
        option.initFrom(list);
        // initFrom() fills in the font metrics of the option but not its font, so that is set by
        // hand. Otherwise the delegate could measure with another font than the one used for
        // drawnWidth.
        option.font = list->font();
        QVERIFY(list->itemDelegate()->sizeHint(option, item3).width() >= drawnWidth);
        // Every item: the list's scroll bar and rows past its height count too.
        const int widest = list->fontMetrics().horizontalAdvance("COM10 – " + device(9));
        // The viewport is the part left for the rows once the scroll bar has taken its share, so
        // its width counts and not that of the view.
        QVERIFY(list->viewport()->width() >= widest);
        selector->hidePopup();

        // The device vanishes while the list is closed. The next opening has to notice it, so a
        // text kept from the first opening would fail here.
        QFile::remove(link);
        selector->showPopup();
        QCOMPARE(device(5), link + " (nicht vorhanden)");
        selector->hidePopup();

        // The COM ports, and after them the simulated board where it is built.
        QVERIFY(selector->count() == 12 || selector->count() == 13);
        for (int i = 0; i < 12; ++i)
            QCOMPARE(selector->itemText(i), QString("COM%1").arg(i + 1));
        if (selector->count() == 13)
            QCOMPARE(selector->itemText(12), QString("Simulierte Platine"));
        // The plain item text must still match, although the open list draws the device name after
        // it.
        selector->setEditText("COM3");
        QVERIFY(m_fixture->waitForLine());
        QCOMPARE(window().portNr(), 3);
        QVERIFY2(com()->state() == brennwerk::ComLine::State::Open, qPrintable(com()->toolTip()));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("error");
        const QString blink = BRENNWERK_TEST_DATA "/blink.hex";
        QTest::newRow("one readable file") << QStringList{blink} << "Brennwerk [blink.hex]"
                                           << "";
        // With two parameters nothing is loaded, and no error is shown either, although neither
        // names an existing file.
        QTest::newRow("two parameters") << QStringList{BRENNWERK_TEST_DATA "/blink", "hex"} << "Brennwerk"
                                        << "";
        QTest::newRow("none") << QStringList{} << "Brennwerk"
                              << "";
        QTest::newRow("missing file")
            << QStringList{"/nonexistent/x.hex"} << "Brennwerk"
            << "Datei /nonexistent/x.hex kann nicht geöffnet werden. Datei oder Ordner nicht gefunden.";
    }
    void commandLine()
    {
        QFETCH(QStringList, parameters);
        QFETCH(QString, title);
        QFETCH(QString, error);
        writeSettings("3");
        // start() returns the boxes that came up during the start, so an error while loading the
        // file can be compared afterwards.
        const auto boxes = start(parameters);

        QCOMPARE(window().windowTitle(), title);
        auto *memo = window().findChild<QPlainTextEdit *>("Memo1");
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
            // The path is kept even though the file could not be read, while the title stays
            // without a file name.
            QCOMPARE(window().uploadPage().hexDatei(), parameters.constFirst());
        }
    }

    // Each row gives the file's bytes, the message and caption of the box, whether transfer is
    // possible afterwards and what the view then shows. An empty message means that the conversion
    // succeeds without a box. Where lines without a record are dropped from the view, line numbers
    // in messages count the lines left.
    void conversionThroughTheWindow_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("transferEnabled");
        QTest::addColumn<QString>("view");
        QTest::newRow("records among comments")
            << QByteArray("; made by hand: 2 records\r\n:02000000FFC03F\r\n\r\n:00000001FF\r\n") << ""
            << "" << true << ":02000000FFC03F\n:00000001FF";
        // The three bytes EF BB BF stand before the first colon. They must neither hide the record
        // behind them nor stay in the view.
        QTest::newRow("saved with a byte-order mark")
            << QByteArray("\xEF\xBB\xBF:02000000FFC03F\r\n:00000001FF\r\n") << ""
            << "" << true << ":02000000FFC03F\n:00000001FF";
        // The file stays in the view as loaded, so that its line numbers hold.
        QTest::newRow("record behind blanks")
            << QByteArray("; made by hand\r\n:02000000FFC03F\r\n  :0200020001002B\r\n")
            << "Zeile 3 beginnt nicht mit „:“; vor dem Datensatz steht „  “. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
            << "Fehler" << false << "; made by hand\n:02000000FFC03F\n  :0200020001002B";
        // The expected view is derived from the file itself: Latin-1 turns each byte into one
        // character, then the carriage returns and the line end at the close are taken off. The
        // row with the address record and the one with the NUL do the same.
        const QByteArray joinedFile = fileBytes(BRENNWERK_TEST_DATA "/blink_joined.hex");
        QTest::newRow("two files joined")
            << joinedFile
            << "Datensatz nach dem Endedatensatz in Zeile 9: „:080000000FEF07BB08BBFCCFAA“. Eine HEX-Datei endet "
               "mit ihrem Endedatensatz; sind zwei Dateien aneinandergehängt? Bitte die HEX-Datei neu erzeugen."
            << "Fehler" << false << QString::fromLatin1(joinedFile).remove('\r').trimmed();
        const QByteArray addressLengthFile = fileBytes(BRENNWERK_TEST_DATA "/blink_address_length.hex");
        // The checksum of this record is right: 04 + 04 = 08, and 100 - 08 = F8 in hexadecimal.
        // Only the length can be the reason for refusing it.
        QTest::newRow("address record of 4 bytes")
            << addressLengthFile
            << "Adressdatensatz mit falscher Länge in Zeile 1: „:0400000400000000F8“. Die HEX-Datei ist beschädigt; "
               "bitte neu erzeugen."
            << "Fehler" << false << QString::fromLatin1(addressLengthFile).remove('\r').trimmed();
        // The record carries no data; its address alone is too high. Byte address 0x75E is 1886,
        // thus word 943, the word that takes the moved start jump, as the check of the table in
        // conversionThroughTheWindow() shows.
        QTest::newRow("too large") << QByteArray(":00075E009B\n") << "HEX-Datei zu groß!"
                                   << "Fehler" << false << ":00075E009B";
        // The first two bytes, 0F EF, make the word 0xEF0F, low byte first. An RJMP would have C
        // as its leading hexadecimal digit.
        QTest::newRow("assembler without a vector table")
            << fileBytes(BRENNWERK_TEST_DATA "/novectors.hex")
            << "Das Programm beginnt nicht mit einem Sprung an Adresse 0. Dieser Sprung wird für den Bootloader an "
               "das Ende des Programmspeichers verlegt; ohne ihn startet das Programm nie. Das Programm muss an "
               "Adresse 0 mit einem Sprung (RJMP) zu seinem Start beginnen, wie ihn die Vektortabelle jedes "
               "Compilers enthält; in Assembler als ersten Befehl „rjmp“ zum Start schreiben."
            << "Fehler" << false << ":080000000FEF07BB08BBFCCFAA\n:00000001FF";
        QTest::newRow("one digit damaged")
            << QByteArray("; made by hand\r\n:02000000FFC03F\r\n:020002000101FB\r\n")
            << "Falsche Prüfsumme in Zeile 2: „:020002000101FB“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
            << "Fehler" << false << ":02000000FFC03F\n:020002000101FB";
        QTest::newRow("cut short") << QByteArray(":02000000FFC03F\n:020000\n")
                                   << "Unvollständiger Datensatz in Zeile 2: „:020000“. Die HEX-Datei ist beschädigt; "
                                      "bitte neu erzeugen."
                                   << "Fehler" << false << ":02000000FFC03F\n:020000";
        // The message spells the NUL out as the four characters \x00 and breaks off there.
        const QByteArray nulFile = fileBytes(BRENNWERK_TEST_DATA "/blink_nul.hex");
        QTest::newRow("NUL in a record")
            << nulFile
            << "Ungültiges Zeichen in Zeile 4: „:10003000\\x00…“. Die HEX-Datei ist beschädigt; bitte neu erzeugen."
            << "Fehler" << false << QString::fromLatin1(nulFile).remove('\r').trimmed();
        // Files chosen by mistake; nothing of them is a record, so the view empties.
        QTest::newRow("ELF file") << fileBytes(BRENNWERK_TEST_DATA "/blink.elf")
                                  << "Die Datei ist eine ELF-Datei, wie sie der Compiler schreibt, und enthält keine "
                                     "Intel-HEX-Datensätze. Bitte die HEX-Datei wählen, die avr-objcopy -O ihex "
                                     "daraus schreibt."
                                  << "Fehler" << false << "";
        QTest::newRow("binary image")
            << fileBytes(BRENNWERK_TEST_DATA "/blink.bin")
            << "Die Datei ist eine Binärdatei ohne Textzeilen, etwa von avr-objcopy -O binary, "
               "und enthält keine Intel-HEX-Datensätze. Bitte die HEX-Datei wählen, die "
               "avr-objcopy -O ihex schreibt."
            << "Fehler" << false << "";
        QTest::newRow("S-records") << fileBytes(BRENNWERK_TEST_DATA "/blink.srec")
                                   << "Die Datei enthält Motorola-S-Datensätze statt Intel-HEX-Datensätzen. Bitte die "
                                      "HEX-Datei im Intel-Format wählen, wie sie avr-objcopy -O ihex schreibt."
                                   << "Fehler" << false << "";
        QTest::newRow("empty file")
            << QByteArray()
            << "Die Datei ist leer; sie enthält keine Intel-HEX-Datensätze. Bitte die HEX-Datei "
               "des Programms wählen, wie sie avr-objcopy -O ihex schreibt."
            << "Fehler" << false << "";
    }
    // Loading and converting are separate steps: start() brings the file into the view, and the
    // click on UebernehmenBtn checks and converts it. All rows are read as files from disk, so the
    // bytes pass through the same loading as a user's file.
    void conversionThroughTheWindow()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        QFETCH(bool, transferEnabled);
        QFETCH(QString, view);
        writeSettings("3");
        const QString path = m_fixture->filePath("prog.hex");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.close();
        start({path});

        // The click goes through closingMessageBoxes(), since an error box would otherwise wait
        // for a user.
        const auto boxes = closingMessageBoxes([this] { click("UebernehmenBtn"); });
        QCOMPARE(window().findChild<QPlainTextEdit *>("Memo1")->toPlainText(), view);
        QCOMPARE(window().findChild<QPushButton *>("UebertragenBtn")->isEnabled(), transferEnabled);
        if (message.isEmpty()) {
            QVERIFY(boxes.isEmpty());
            const auto &table = window().uploadPage().flashTable();
            // Words are given low byte first. 175, 195 is 0xC3AF, an RJMP with offset 0x3AF = 943,
            // which leads from word 0 to 0 + 1 + 943 = 944, just behind the moved jump. For word
            // 943, 80, 205 is 0xCD50 with offset 0xD50, in 12 bits -688, so 943 + 1 - 688 = 256 =
            // 0x100.
            QCOMPARE(table.word(0), (brennwerk::FlashWord{175, 195}));
            // Word 0 was RJMP to word 0x100: word 943 jumps there.
            QCOMPARE(table.word(943), (brennwerk::FlashWord{80, 205}));
        } else {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].text, message);
            QCOMPARE(boxes[0].caption, caption);
        }
    }

    void oversizedFileIsRefused()
    {
        writeSettings("3");
        const QString path = m_fixture->filePath("huge.hex");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // 3 << 20 is 3 MiB. The file is refused while it is loaded, before any conversion, so the
        // box already comes from start() and the view stays empty.
        out.write(QByteArray(3 << 20, 'A'));
        out.close();
        const auto boxes = start({path});
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QString("Text überschreitet Memo-Kapazität."));
        QVERIFY(window().findChild<QPlainTextEdit *>("Memo1")->toPlainText().isEmpty());
    }

    void clearEmptiesTheTerminal()
    {
        writeSettings("3");
        start();
        window().findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
        // Written to the master end, the bytes reach the window as if a board had sent them. They
        // wait in the line until reception is started by the next click.
        QCOMPARE(::write(m_pty3->masterFd(), "\x01\x02", 2), ssize_t(2));
        click("EmpfangBtn");
        QVERIFY(waitUntil([this] { return window().terminalPage().empfangsListe().size() == 2; }));
        // The same button ends the reception. What has been received must stay until it is
        // cleared.
        click("EmpfangBtn");
        QVERIFY(m_fixture->waitForLine());
        QCOMPARE(window().terminalPage().empfangsListe().size(), std::size_t(2));
        QVERIFY(window().findChild<QPushButton *>("SpeichernBtn")->isEnabled());
        QVERIFY(!window().findChild<QPlainTextEdit *>("Memo2")->toPlainText().isEmpty());

        // The received list, its view and the save button have to change together. A button left
        // enabled would offer to save an empty list.
        click("ClearBtn");
        QVERIFY(window().terminalPage().empfangsListe().empty());
        QVERIFY(window().findChild<QPlainTextEdit *>("Memo2")->toPlainText().isEmpty());
        QVERIFY(!window().findChild<QPushButton *>("SpeichernBtn")->isEnabled());
    }

    void controlsAreNamedForAssistiveTechnology()
    {
        writeSettings("3");
        // A converted file is needed so that the table has cells to read out further down.
        start({BRENNWERK_TEST_DATA "/blink.hex"});
        closingMessageBoxes([this] { click("UebernehmenBtn"); });
        QStringList unnamed;
        // All controls are gone through before the check, so a failure lists every one without a
        // name. Of the labels only those with a picture count, since a text label can be read out
        // by its own text.
        for (QWidget *control : window().findChildren<QWidget *>()) {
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
        QAccessibleInterface *grid
            = QAccessible::queryAccessibleInterface(window().findChild<QTableView *>("StringGrid1"));
        QAccessibleTableInterface *table = grid->tableInterface();
        QVERIFY(table);
        // Rows are words and the columns their low and high byte. 175 and 195 are word 0 after the
        // conversion, the jump to word 944.
        QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Name), QString("175"));
        QCOMPARE(table->cellAt(0, 1)->text(QAccessible::Name), QString("195"));
        QCOMPARE(table->columnDescription(0), QString("LB"));
        QCOMPARE(table->columnDescription(1), QString("HB"));
        QCOMPARE(table->columnDescription(2), QString("OK?"));
        QCOMPARE(table->rowDescription(943), QString("943"));
    }

    // The port's panel shows why it is red wherever the pointer rests on it:
    // no other control covers any of it.
    void portPanelTakesThePointerOverItsWholeFace()
    {
        // COM7 cannot be opened, which puts the panel in the state whose reason the tooltip has to
        // give.
        writeSettings("7");
        start();
        TCom *panel = com();
        QCOMPARE(panel->state(), brennwerk::ComLine::State::OpenFailed);
        QStringList covered;
        // The panel is probed on a grid of 4 by 3 pixels, so a control covering at least that much
        // of it is hit. childAt() expects window coordinates, hence mapTo(), and returns null
        // where there is no child.
        for (int x = 0; x < panel->width(); x += 4) {
            for (int y = 0; y < panel->height(); y += 3) {
                QWidget *under = window().childAt(panel->mapTo(&window(), QPoint(x, y)));
                if (under != panel)
                    covered << QString("%1,%2: %3").arg(x).arg(y).arg(under ? under->objectName() : "nothing");
            }
        }
        QVERIFY2(covered.isEmpty(), qPrintable(covered.join("; ")));
        QVERIFY2(panel->toolTip().contains("ttyS6"), qPrintable(panel->toolTip()));
    }

    // Sending or receiving on a port that is not open interrupts nothing but
    // says so in the window's bottom line, with the port's reason; the note
    // goes once the port opens.
    void unopenedPortIsNoted_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("note");
        // The reason is the same for all four buttons; only the first part of the note says what
        // did not happen.
        const QString why
            = ", COM7 ist nicht offen (/nonexistent/ttyS6 gibt es nicht). Schnittstelle oben rechts wählen.";
        QTest::newRow("Sende Text") << "SendeTextBtn"
                                    << "Sende Text: nichts gesendet" + why;
        QTest::newRow("Sende Zahl") << "SendeZahlBtn"
                                    << "Sende Zahl: nichts gesendet" + why;
        QTest::newRow("Sende CR") << "SendeCRBtn"
                                  << "Sende CR: nichts gesendet" + why;
        QTest::newRow("Empfang starten") << "EmpfangBtn"
                                         << "Empfang starten: es kommt nichts an" + why;
    }
    void unopenedPortIsNoted()
    {
        QFETCH(QString, button);
        QFETCH(QString, note);
        writeSettings("7");
        start();
        window().findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
        // Both fields are filled so that an empty input cannot be why nothing is sent.
        window().findChild<QLineEdit *>("SendeTextEdit")->setText("A");
        window().findChild<QLineEdit *>("SendeZahlEdit")->setText("65");
        auto *shown = window().findChild<QLabel *>("StatusNote");
        // A port that failed to open at the start leaves no note by itself; it takes the click on
        // a button.
        QCOMPARE(shown->text(), QString());
        QVERIFY(closingMessageBoxes([&] { m_fixture->click(button); }).isEmpty());
        // Whole over the line and for screen readers; on it, as much as fits.
        QCOMPARE(shown->toolTip(), note);
        QCOMPARE(shown->accessibleDescription(), note);
        QVERIFY(!shown->text().isEmpty());
        // The visible text may be shortened to fit the label, so the complete note is compared
        // only through the tooltip and the accessible description.
        QVERIFY(shown->fontMetrics().horizontalAdvance(shown->text()) <= shown->width());
        // The first click started the reception, so this one ends it before the port is changed.
        if (button == "EmpfangBtn")
            m_fixture->click(button);
        QVERIFY(m_fixture->waitForLine());

        // Item 2 is COM3 on its pseudo-terminal, so this time the opening succeeds and the note
        // has to go.
        window().findChild<QComboBox *>("ComboBox1")->setCurrentIndex(2);
        QVERIFY(waitUntil([this] { return com()->state() == brennwerk::ComLine::State::Open; }));
        QCOMPARE(shown->text(), QString());
    }

    // A "com" value that is no number is not rewritten behind the user's back:
    // the window says what it took instead, and only a port chosen replaces it.
    void unreadablePortSettingStays()
    {
        writeSettings("abc");
        start();
        // Port 1 stands in for the unreadable value, as it does when there is no settings file.
        // There the 1 is written on closing; here the old text must stay.
        QCOMPARE(window().portNr(), 1);
        QCOMPARE(window().findChild<QLabel *>("StatusNote")->toolTip(),
                 QString("In brennwerk.ini ist „com=abc“ keine Schnittstelle: COM1 gewählt; der Eintrag bleibt bis "
                         "zur Wahl oben rechts."));
        window().close();
        QCOMPARE(QSettings(settingsPath(), QSettings::IniFormat).value("Einstellungen/com").toString(), QString("abc"));

        // The first window has to be gone before start() makes another, which reads the file again
        // and finds "abc" still in it.
        m_fixture->destroyWindow();
        start();
        window().findChild<QComboBox *>("ComboBox1")->setCurrentIndex(4);
        window().close();
        QCOMPARE(QSettings(settingsPath(), QSettings::IniFormat).value("Einstellungen/com").toString(), QString("5"));
    }

private:
    QString settingsPath() const { return m_fixture->settingsPath(); }

    // The remembered port, COM3 and COM5 on pseudo-terminals.
    void writeSettings(const QString &port)
    {
        // The port is passed as text, so values such as "drei" or "$5" can be stored too. Call
        // this before start() and after init(), which creates the two pairs whose paths are
        // entered here.
        m_fixture->rememberPort(port);
        m_fixture->mapPort(3, QString::fromStdString(m_pty3->slavePath()));
        m_fixture->mapPort(5, QString::fromStdString(m_pty5->slavePath()));
    }

    // These hold the far ends of COM3 and COM5. They stay open until the next init() replaces
    // them, so the window's ports have a partner for the whole case.
    std::unique_ptr<PseudoTerminal> m_pty3;
    std::unique_ptr<PseudoTerminal> m_pty5;
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
