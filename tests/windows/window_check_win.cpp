// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window on Windows against simulated boards behind COM ports. Under
// Wine, scripts/wine-tests.sh maps the ports to the boards' pseudo-terminals
// and names them here through the environment:
//   BRENNWERK_CHECK_BOOTLOADER  port of a board with its bootloader
//   BRENNWERK_CHECK_WRONG_ECHO  port of a bootloader that echoes one byte wrong
//   BRENNWERK_CHECK_ECHO        port of a board that echoes what it gets
//   BRENNWERK_CHECK_CALIBRATION port of a board answering the calibration
//   BRENNWERK_CHECK_FAST        port of a board that hears and sends at 38400 Bd
//                               only and sends "Hallo, 38400 Bd" CR LF for every
//                               byte it gets
//   BRENNWERK_CHECK_HEX         the program to upload
//   BRENNWERK_CHECK_OUTPUT      folder for the pictures of the pages, the exports and
//                               the saved picture of the page "Verlauf"
//   BRENNWERK_CHECK_SAVE_TYPES  the extensions the save dialog offers, in order,
//                               blank-separated; the values are saved in each
//   BRENNWERK_CHECK_RECORD      the file where the stand-ins for Paint and the
//                               PDF viewer write the command line they got
//   BRENNWERK_CHECK_BESIDE      set: the documents lie beside this program, as
//                               in the unpacked zip, instead of in a folder of the check's own
//   BRENNWERK_CHECK_FAILED_TYPE the extension of the type whose save fails, as
//                               files may grow to BRENNWERK_CHECK_SIZE_LIMIT bytes only
//   BRENNWERK_CHECK_FIRMWARE    the folder of our firmware's HEX files, for the
//                               simulated board
//   BRENNWERK_SMALL_DISK        a small disk of its own, for the saves onto a full disk
// The script checks the boards' flash and the exported files afterwards.

#include "gui/board/chipstore.h"
#include "gui/common/germantranslation.h"
#include "gui/pages/plotpage.h"
#include "gui/pages/terminalpage.h"
#include "gui/pages/toolspage.h"
#include "gui/plot/plotview.h"
#include "gui/widgets/com.h"
#include "gui/widgets/handbookwindow.h"
#include "gui/widgets/intedit.h"
#include "support/boardwindowaccess.h"
#include "support/filebytes.h"
#include "support/smalldisk.h"
#include "support/windowtestbase.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {

// After COM1 to COM12.
constexpr int simulatedBoardPort = 13;

int portFrom(const char *variable)
{
    bool ok = false;
    const int port = qEnvironmentVariable(variable).toInt(&ok);
    if (!ok)
        qFatal("%s names no port", variable);
    return port;
}

QString outputPath(const QString &name)
{
    return QDir(qEnvironmentVariable("BRENNWERK_CHECK_OUTPUT")).filePath(name);
}

} // namespace

class WindowCheck : public WindowTestBase {
    Q_OBJECT
private slots:
    void init() override
    {
        WindowTestBase::init();
        mapBoardPorts();
    }

    // Each page as the screen shows it, for a person to look at.
    void pages()
    {
        start("BRENNWERK_CHECK_ECHO", {hexFile()});
        QCOMPARE(window().windowTitle(), QStringLiteral("Brennwerk [%1]").arg(QFileInfo(hexFile()).fileName()));
        auto *pages = control<QTabWidget>(QStringLiteral("PageControl1"));
        const QStringList names{"upload", "terminal", "kalibrierung", "verlauf"};
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            QTest::qWait(300);
            QVERIFY(window().grab().save(outputPath(QStringLiteral("page-%1.png").arg(names.value(page)))));
        }
    }

    // F1 on the window: the handbook in a window of its own, with its pictures.
    void handbookOnF1()
    {
        start("BRENNWERK_CHECK_ECHO");
        window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        QTest::keyClick(&window(), Qt::Key_F1);
        HandbookWindow *handbook = nullptr;
        QVERIFY(waitUntil([&handbook] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *found = qobject_cast<HandbookWindow *>(widget); found && found->isVisible())
                    handbook = found;
            }
            return handbook != nullptr;
        }));
        const QTextDocument &document
            = *handbook->findChild<QTextBrowser *>(QStringLiteral("HandbuchText"))->document();
        QCOMPARE(document.firstBlock().text(), QStringLiteral("Brennwerk – Handbuch"));
        const QVariant picture
            = document.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("screenshot-brennwerk.png")));
        QVERIFY(!QImage::fromData(picture.toByteArray()).isNull() || !picture.value<QImage>().isNull());
        QTest::qWait(300);
        QVERIFY(handbook->grab().save(outputPath(QStringLiteral("handbuch.png"))));
    }

    // The window grows and maximises, its views taking the room; the
    // terminal's options on the echo board: Enter sends the text with CR LF,
    // the echo comes back as a line of the view with its time, several
    // numbers go out at once. Pictures for a person to look at.
    void layoutsAndTerminalOptions()
    {
        start("BRENNWERK_CHECK_ECHO");
        QCOMPARE(window().size(), QSize(740, 395));
        auto *pages = m_fixture->control<QTabWidget>(QStringLiteral("PageControl1"));
        pages->setCurrentIndex(1);
        auto *view = m_fixture->control<QPlainTextEdit>(QStringLiteral("Memo2"));
        const QSize least = view->size();
        window().showMaximized();
        QVERIFY(waitUntil([this] { return window().isMaximized(); }));
        QVERIFY(
            waitUntil([&] { return view->width() > least.width() + 200 && view->height() > least.height() + 200; }));
        QTest::qWait(300);
        QVERIFY(window().grab().save(outputPath(QStringLiteral("terminal-maximised.png"))));

        m_fixture->control<QComboBox>(QStringLiteral("ZeilenendeBox"))->setCurrentIndex(3);
        m_fixture->click(QStringLiteral("UmbrechenCheck"));
        m_fixture->click(QStringLiteral("ZeitstempelCheck"));
        m_fixture->click(QStringLiteral("RadioText"));
        m_fixture->click(QStringLiteral("EmpfangBtn"));
        auto *field = m_fixture->control<QLineEdit>(QStringLiteral("SendeTextEdit"));
        field->setText(QStringLiteral("Hallo"));
        QTest::keyClick(field, Qt::Key_Return);
        auto *numbers = m_fixture->control<QLineEdit>(QStringLiteral("SendeZahlEdit"));
        numbers->setText(QStringLiteral("65 66,$0D 0x0A"));
        QTest::keyClick(numbers, Qt::Key_Return);
        QVERIFY(waitUntil([this] { return window().terminalPage().empfangsListe().size() >= 11; }));
        m_fixture->click(QStringLiteral("EmpfangBtn"));
        QVERIFY(m_fixture->waitForLine());
        const std::vector<std::uint8_t> expected{'H', 'a', 'l', 'l', 'o', 13, 10, 'A', 'B', 13, 10};
        QCOMPARE(window().terminalPage().empfangsListe(), expected);
        const QStringList lines = view->toPlainText().split(QLatin1Char('\n'));
        const QRegularExpression stamped(QStringLiteral("^\\[ +\\d+,\\d{3}\\] (.*)$"));
        QCOMPARE(lines.size(), 4);
        QCOMPARE(stamped.match(lines[0]).captured(1), QStringLiteral("Hallo"));
        QCOMPARE(stamped.match(lines[1]).captured(1), QStringLiteral("AB"));
        QVERIFY(window().grab().save(outputPath(QStringLiteral("terminal-stamps.png"))));
        window().showNormal();
    }

    // "Baudrate" reaches the Windows device: the board at 38400 Bd is
    // garbled at 9600 and heard once 38400 is chosen, with the keyboard;
    // 14400 Bd, which Wine's driver does not list, is refused with a box and
    // the line stays at 38400; the choice is kept across a start.
    void terminalSpeed()
    {
        start("BRENNWERK_CHECK_FAST");
        control<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        auto *speed = control<QComboBox>(QStringLiteral("BaudrateBox"));
        QCOMPARE(speed->currentText(), QStringLiteral("9600"));
        const QByteArray line = "Hallo, 38400 Bd\r\n";
        const QByteArray garbled = exchangeWithFastBoard();
        QVERIFY2(!garbled.isEmpty() && !garbled.contains("Hallo"), garbled.toHex(' ').constData());

        speed->setFocus();
        for (int step = 0; step < 3; ++step)
            QTest::keyClick(speed, Qt::Key_Down);
        QCOMPARE(speed->currentText(), QStringLiteral("38400"));
        QCOMPARE(exchangeWithFastBoard(), line);

        const QList<ShownBox> boxes = closingMessageBoxes([&] {
            speed->setCurrentText(QStringLiteral("14400"));
            QVERIFY(m_fixture->waitForLine());
            QVERIFY(waitUntil([speed] { return speed->currentText() != QLatin1String("14400"); }, 5000));
        });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text,
                 QStringLiteral("COM%1 nimmt 14400 Bd nicht an; die Leitung bleibt bei 38400 Bd.")
                     .arg(portFrom("BRENNWERK_CHECK_FAST")));
        QCOMPARE(speed->currentText(), QStringLiteral("38400"));
        QCOMPARE(exchangeWithFastBoard(), line);

        window().close();
        m_fixture->destroyWindow();
        start("BRENNWERK_CHECK_FAST");
        QCOMPARE(control<QComboBox>(QStringLiteral("BaudrateBox"))->currentText(), QStringLiteral("38400"));
        QCOMPARE(exchangeWithFastBoard(), line);
    }

    void uploadConfirmed()
    {
        start("BRENNWERK_CHECK_BOOTLOADER", {hexFile()});
        const QList<ShownBox> boxes = upload();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
        QVERIFY(image(QStringLiteral("Image1"))->isVisible());
        QVERIFY(!image(QStringLiteral("Image2"))->isVisible());
    }

    void wrongEchoGivesTheCross()
    {
        start("BRENNWERK_CHECK_WRONG_ECHO", {hexFile()});
        const QList<ShownBox> boxes = upload();
        QVERIFY(!image(QStringLiteral("Image1"))->isVisible());
        QVERIFY(image(QStringLiteral("Image2"))->isVisible());
        QVERIFY2(image(QStringLiteral("Image2"))->toolTip().startsWith(QStringLiteral("Echo falsch")),
                 qPrintable(image(QStringLiteral("Image2"))->toolTip()));
        for (const ShownBox &box : boxes)
            QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
    }

    // Text, a number and CR go out; the echo comes back in each form; the
    // values are saved in each type for the script to read, its filter chosen
    // in a dialog that offers just the types named, under a name the ANSI code
    // page cannot spell.
    void terminal()
    {
        start("BRENNWERK_CHECK_ECHO");
        control<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        QVERIFY(receiving(
            QStringLiteral("RadioText"), [this] { send(QStringLiteral("SendeTextEdit"), "Grüße"); }, 5));
        QVERIFY(receiving(
            QStringLiteral("RadioDezimal"), [this] { send(QStringLiteral("SendeZahlEdit"), "200"); }, 6));
        QVERIFY(receiving(
            QStringLiteral("RadioHex"), [this] { click(QStringLiteral("SendeCRBtn")); }, 7));
        // Each run ends its line at the stop.
        QCOMPARE(control<QPlainTextEdit>(QStringLiteral("Memo2"))->toPlainText(),
                 QStringLiteral("Grüße\n200 \n0D  \n"));
        const std::vector<std::uint8_t> expected{'G', 'r', 0xFC, 0xDF, 'e', 200, 13};
        QCOMPARE(window().terminalPage().empfangsListe(), expected);

        const QStringList types = qEnvironmentVariable("BRENNWERK_CHECK_SAVE_TYPES").split(' ', Qt::SkipEmptyParts);
        QVERIFY(!types.isEmpty());
        for (const QString &type : types) {
            const QString path = outputPath(QStringLiteral("Werte – Привет.") + type);
            QFile::remove(path);
            const SaveAnswers answers = save(path, type);
            QCOMPARE(answers.offeredTypes, types);
            // Qt's own dialogs speak German.
            QVERIFY2(answers.seen.contains(QStringLiteral("Abbrechen")), qPrintable(answers.seen.join(", ")));
            QVERIFY2(QFileInfo::exists(path), qPrintable(answers.seen.join(", ")));
        }
    }

    // Saved while the script lets files grow to a few kB only, as a disk
    // that fills up: an .xls or CSV cut short, or a workbook whose sheet part
    // is cut in its temporary file while its archive fits, is no success. The
    // box names the file; the file it was to replace stays as it was, and
    // nothing of the failed save is left beside it.
    void failedSave()
    {
        start("BRENNWERK_CHECK_ECHO");
        control<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        const int count = 600;
        const QString text(count, 'x');
        QVERIFY(receiving(
            QStringLiteral("RadioText"), [&] { send(QStringLiteral("SendeTextEdit"), text); }, count));
        const QString type = qEnvironmentVariable("BRENNWERK_CHECK_FAILED_TYPE");
        const QString path = outputPath(QStringLiteral("gescheitert.") + type);
        const QByteArray earlier("die Werte von gestern");
        writeFile(path, earlier);
        const SaveAnswers answers = save(path, type);
        QVERIFY2(savedNot(answers.seen, path), qPrintable(answers.seen.join(", ")));
        QCOMPARE(fileBytes(path), earlier);
        QCOMPARE(QDir(outputPath({})).entryList({QFileInfo(path).fileName() + QLatin1Char('*')}, QDir::Files),
                 QStringList{QFileInfo(path).fileName()});
    }

    // A full disk, the small one the script mounts: each type keeps the file
    // it was to replace byte for byte and says the disk is full; with room
    // again the same values are saved.
    void fullDiskSave()
    {
        SmallDisk disk;
        if (!disk.ready())
            QSKIP(qPrintable(disk.why()));
        start("BRENNWERK_CHECK_ECHO");
        control<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        QVERIFY(receiving(
            QStringLiteral("RadioText"), [this] { send(QStringLiteral("SendeTextEdit"), QString(300, 'y')); }, 300));
        const QByteArray earlier = QByteArray("die Werte von gestern\n").repeated(50);
        const QStringList types = qEnvironmentVariable("BRENNWERK_CHECK_SAVE_TYPES").split(' ', Qt::SkipEmptyParts);
        for (const QString &type : types) {
            const QString path = disk.filePath(QStringLiteral("werte.") + type);
            writeFile(path, earlier);
            disk.fill();
            const SaveAnswers full = save(path, type);
            // The workbook's library writes with a C runtime of its own, whose errno the program does not see.
            const QString reason
                = type == QLatin1String("xlsx") ? QStringLiteral("ist er voll") : QStringLiteral("kein Platz mehr");
            QVERIFY2(savedNot(full.seen, path) && full.seen.join('\n').contains(reason),
                     qPrintable(full.seen.join(" | ")));
            QCOMPARE(fileBytes(path), earlier);
            QCOMPARE(disk.files(), QStringList{QFileInfo(path).fileName()});
            disk.free();
            const SaveAnswers roomy = save(path, type);
            QVERIFY2(roomy.seen.contains(QStringLiteral("Empfangene Daten gesichert")),
                     qPrintable(roomy.seen.join(", ")));
            QVERIFY(fileBytes(path) != earlier);
            QVERIFY(QFile::remove(path));
        }
    }

    // "Sende Text" with characters the code page lacks: refused, naming
    // them, and not a byte goes out; the CR after it does.
    void codePageRefusal()
    {
        start("BRENNWERK_CHECK_ECHO");
        control<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        QList<ShownBox> boxes;
        QVERIFY(receiving(
            QStringLiteral("RadioDezimal"),
            [&] {
                boxes = closingMessageBoxes([this] { send(QStringLiteral("SendeTextEdit"), QStringLiteral("日本")); });
                click(QStringLiteral("SendeCRBtn"));
            },
            1));
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.startsWith(QStringLiteral(
                     "Diese Zeichen können nicht über die Schnittstelle gehen: „日“ (U+65E5), „本“ (U+672C).")),
                 qPrintable(boxes[0].text));
        QCOMPARE(window().terminalPage().empfangsListe(), std::vector<std::uint8_t>{13});
    }

    // Text lines echoed by the board are drawn on the page "Verlauf" while
    // the run goes on there, over their numbers and over time; the picture
    // is saved as PNG and as SVG, the values over time in each type the
    // build writes, for the script to read.
    void plot()
    {
        start("BRENNWERK_CHECK_ECHO");
        auto *pages = control<QTabWidget>(QStringLiteral("PageControl1"));
        pages->setCurrentIndex(1);
        click(QStringLiteral("RadioText"));
        click(QStringLiteral("EmpfangBtn"));
        for (const char *line : {"a:10 b:5", "a:20 b:15", "a:15 b:25", "a:30 b:20"}) {
            send(QStringLiteral("SendeTextEdit"), QString::fromLatin1(line));
            click(QStringLiteral("SendeCRBtn"));
        }
        pages->setCurrentIndex(3);
        QVERIFY(window().terminalPage().empfangAktiv());
        const brennwerk::PlotValues &values = window().plotPage().values();
        QVERIFY(waitUntil([&values] { return values.sampleCount() == 4; }));
        QCOMPARE(values.series().size(), std::size_t(2));
        QCOMPARE(values.series()[1].summary(0, 4).maximum, 25.0);
        QTest::qWait(300);
        QVERIFY(window().grab().save(outputPath(QStringLiteral("page-verlauf-values.png"))));

        auto *view = control<PlotView>(QStringLiteral("VerlaufView"));
        for (const QString &name : {QStringLiteral("verlauf.png"), QStringLiteral("verlauf.svg")}) {
            const QString path = outputPath(name);
            QFile::remove(path);
            const QStringList seen = saveThrough(QStringLiteral("BildSpeichernBtn"), path);
            QVERIFY2(seen.contains(QStringLiteral("Abbrechen")), qPrintable(seen.join(", ")));
            QVERIFY2(QFileInfo::exists(path), qPrintable(seen.join(", ")));
        }
        QCOMPARE(QImage(outputPath(QStringLiteral("verlauf.png"))).size(), view->size());

        control<QComboBox>(QStringLiteral("AchseBox"))->setCurrentIndex(1);
        QTest::qWait(300);
        QVERIFY(window().grab().save(outputPath(QStringLiteral("page-verlauf-zeit.png"))));
        bool timeAxis = false;
        for (const PlotScene::Shape &shape : view->scene().shapes) {
            const auto *text = std::get_if<PlotScene::Text>(&shape);
            timeAxis = timeAxis || (text && text->text == QStringLiteral("Zeit (s)"));
        }
        QVERIFY(timeAxis);
        const QStringList types = qEnvironmentVariable("BRENNWERK_CHECK_SAVE_TYPES").split(' ', Qt::SkipEmptyParts);
        for (const QString &type : types) {
            if (type == QLatin1String("xls"))
                continue;
            const QString path = outputPath(QStringLiteral("verlauf-werte.") + type);
            QFile::remove(path);
            const QStringList seen = saveThrough(QStringLiteral("WerteSpeichernBtn"), path);
            QVERIFY2(QFileInfo::exists(path), qPrintable(seen.join(", ")));
        }
        pages->setCurrentIndex(1);
        click(QStringLiteral("EmpfangBtn"));
        QVERIFY(m_fixture->waitForLine());
    }

    void calibration()
    {
        start("BRENNWERK_CHECK_CALIBRATION");
        const QList<ShownBox> boxes = closingMessageBoxes([this] {
            click(QStringLiteral("CalBtn"));
            QVERIFY(m_fixture->waitForLine(20000));
        });
        QCOMPARE(boxes.size(), 1);
        // The board's answer named (brennwerk-board answers 91), the count in the field.
        QVERIFY2(boxes[0].text.startsWith(
                     QStringLiteral("Kalibrierung beendet\n\nDie Platine hat mit 91 (0x5B) geantwortet.")),
                 qPrintable(boxes[0].text));
        const int counted = control<TIntEdit>(QStringLiteral("Osccaledit"))->Number();
        // The board answers the fifth probe; a late answer counts one more.
        QVERIFY2(counted >= 4 && counted <= 6, qPrintable(QString::number(counted)));
    }

    // The pictures go to Paint, the data sheet to the program the shell
    // has for PDF files; stand-ins write down what they were given. Beside
    // the program they lie in whatever folder it was unpacked to, such as one
    // the ANSI code page cannot spell.
    void documents()
    {
        if (qEnvironmentVariableIsSet("BRENNWERK_CHECK_BESIDE")) {
            makeFixture(QCoreApplication::applicationDirPath());
            mapBoardPorts();
            // The program finds its folder itself, as the unpacked copy does;
            // BRENNWERK_HOME, which stands for it, would travel in the ANSI
            // code page through Qt's environment here.
            qunsetenv("BRENNWERK_HOME");
        }
        start("BRENNWERK_CHECK_ECHO");
        for (const char *name : {"bestueckbild.jpg", "verdrahtbild.jpg", "chipblatt.pdf"}) {
            QFile document(m_fixture->filePath(QString::fromLatin1(name)));
            QVERIFY(document.open(QIODevice::WriteOnly));
        }
        const QString folder = QDir::toNativeSeparators(m_fixture->folder() + '/');
        const QStringList expected{"mspaint.exe \"" + folder + "bestueckbild.jpg\"",
                                   "mspaint.exe  \"" + folder + "verdrahtbild.jpg\"", folder + "chipblatt.pdf\""};
        QFile record(qEnvironmentVariable("BRENNWERK_CHECK_RECORD"));
        const QStringList buttons{"Lageplanbtn", "SchaltskizzeBtn", "DatenblattBtn"};
        for (int i = 0; i < buttons.size(); ++i) {
            record.remove();
            const QList<ShownBox> boxes = closingMessageBoxes([&] { click(buttons[i]); });
            QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
            QVERIFY2(waitUntil([&record] { return record.exists() && record.size() > 0; }), qPrintable(buttons[i]));
            QVERIFY(record.open(QIODevice::ReadOnly));
            const QString line = QString::fromUtf8(record.readAll()).trimmed();
            record.close();
            QVERIFY2(line.endsWith(expected[i], Qt::CaseInsensitive), qPrintable(line));
        }
    }

    // The simulated board chosen as a learner without a board does: blink.hex
    // uploaded with the tick, and the board switched on again without T1
    // blinks PB0 every 250 ms of the chip's time.
    void boardBlinks()
    {
        startOnTheBoard();
        QCOMPARE(control<QComboBox>(QStringLiteral("ComboBox1"))->currentText(), QStringLiteral("Simulierte Platine"));
        QVERIFY(uploadedToTheBoard(QStringLiteral("blink.hex")));
        switchOnWithoutT1();
        const QList<LedChange> changes = ledChanges("led0", 1600);
        QVERIFY(boardWindow()->grab().save(outputPath(QStringLiteral("simulierte-platine.png"))));
        QVERIFY2(changes.size() >= 5 && changes.size() <= 8, qPrintable(QString::number(changes.size())));
        for (qsizetype i = 1; i < changes.size(); ++i) {
            QVERIFY(changes[i].state != changes[i - 1].state);
            // A frame (30 ms) either way; the uncalibrated clock is a few per cent off.
            const double interval = (changes[i].chipSeconds - changes[i - 1].chipSeconds) * 1000;
            QVERIFY2(interval > 190 && interval < 310, qPrintable(QString::number(interval)));
        }
        QCOMPARE(lamp("led1")->accessibleDescription(), QStringLiteral("aus"));
    }

    // echo.hex greets and sends back what the terminal sends, umlauts too.
    void boardEchoes()
    {
        startOnTheBoard();
        QVERIFY(uploadedToTheBoard(QStringLiteral("echo.hex")));
        control<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        click(QStringLiteral("RadioText"));
        click(QStringLiteral("EmpfangBtn"));
        switchOnWithoutT1();
        const auto received = [this] {
            const auto &values = window().terminalPage().empfangsListe();
            return QByteArray(reinterpret_cast<const char *>(values.data()), qsizetype(values.size()));
        };
        const QByteArray greeting = "Brennwerk echo, 9600 Bd\r\n";
        QTRY_VERIFY_WITH_TIMEOUT(received().endsWith(greeting), 10000);
        // The program greeted once already when the upload ended: what is
        // sent before the greeting after the power cycle is over would
        // overrun the chip's UART, as on the real board.
        QTest::qWait(300);
        const QByteArray before = received();
        QVERIFY2(before.endsWith(greeting), before.constData());
        const QString text = QStringLiteral("Grüße, Chip!");
        send(QStringLiteral("SendeTextEdit"), text);
        QTRY_COMPARE_WITH_TIMEOUT(received(), before + text.toLatin1(), 10000);
        click(QStringLiteral("EmpfangBtn"));
        QVERIFY(m_fixture->waitForLine());
    }

    // Taktfinder on a chip whose factory value is too far off for 9600 Bd:
    // the calibration probes until the chip has found its clock, which it
    // shows on port B.
    void boardCalibrates()
    {
        startOnTheBoard();
        QVERIFY(uploadedToTheBoard(QStringLiteral("Taktfinder.hex")));
        boardControl<QSpinBox>("Werkskalibrierung")->setValue(54);
        switchOnWithoutT1();
        control<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(2);
        const QList<ShownBox> boxes = closingMessageBoxes([this] {
            click(QStringLiteral("CalBtn"));
            QVERIFY(m_fixture->waitForLine(30000));
        });
        QCOMPARE(boxes.size(), 1);
        const int probes = control<TIntEdit>(QStringLiteral("Osccaledit"))->Number();
        QVERIFY2(probes > 3 && probes < 150, qPrintable(QString::number(probes)));
        // The box names the chip's answer, the value it found.
        const QRegularExpressionMatch answer
            = QRegularExpression(
                  QStringLiteral(
                      R"(^Kalibrierung beendet\n\nDie Platine hat mit (\d+) \(0x[0-9A-F]{2}\) geantwortet\.)"))
                  .match(boxes[0].text);
        QVERIFY2(answer.hasMatch(), qPrintable(boxes[0].text));
        const int found = answer.captured(1).toInt();
        QVERIFY2(found > 54 && found < 80, qPrintable(QString::number(found)));
        QTRY_COMPARE_WITH_TIMEOUT(ledByte(), found, 2000);
    }

private:
    // The boards' ports to Wine's COM ports of the same numbers.
    void mapBoardPorts()
    {
        for (const char *variable : {"BRENNWERK_CHECK_BOOTLOADER", "BRENNWERK_CHECK_WRONG_ECHO", "BRENNWERK_CHECK_ECHO",
                                     "BRENNWERK_CHECK_CALIBRATION", "BRENNWERK_CHECK_FAST"}) {
            const int port = portFrom(variable);
            m_fixture->mapPort(port, QStringLiteral("COM%1").arg(port));
        }
    }

    void start(const char *portVariable, const QStringList &parameters = {})
    {
        const int port = portFrom(portVariable);
        m_fixture->rememberPort(port);
        const QList<ShownBox> boxes = m_fixture->start(parameters);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
        QCOMPARE(com()->comNr(), port);
    }

    static QString hexFile() { return qEnvironmentVariable("BRENNWERK_CHECK_HEX"); }

    // The window started on the simulated board with a chip as new: the one
    // an earlier run kept in the user's data folder goes first.
    void startOnTheBoard()
    {
        QVERIFY(QDir(chipstore::folder()).removeRecursively());
        m_fixture->rememberPort(simulatedBoardPort);
        const QList<ShownBox> boxes = m_fixture->start();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
        QCOMPARE(m_fixture->com()->comNr(), simulatedBoardPort);
        QCOMPARE(m_fixture->com()->caption(), std::string("SIM"));
        QVERIFY(boardWindow());
    }

    // One of our firmware's programs loaded, converted and uploaded with the
    // window's buttons; true for the tick.
    bool uploadedToTheBoard(const QString &name)
    {
        window().ladeHexDatei(QDir(qEnvironmentVariable("BRENNWERK_CHECK_FIRMWARE")).filePath(name));
        const QList<ShownBox> boxes = upload();
        const bool tick = boxes.isEmpty() && image(QStringLiteral("Image1"))->isVisible();
        if (!tick)
            qWarning("no tick: %s", qPrintable(image(QStringLiteral("Image2"))->toolTip()));
        return tick;
    }

    QList<ShownBox> upload()
    {
        click(QStringLiteral("UebernehmenBtn"));
        return closingMessageBoxes([this] {
            QTest::mouseClick(control<QPushButton>(QStringLiteral("UebertragenBtn")), Qt::LeftButton);
            QVERIFY(m_fixture->waitForLine());
        });
    }

    // A receive run in one form: what the user does once it runs, ended
    // with the stop once the board's echo has brought the list to count values.
    bool receiving(const QString &form, const std::function<void()> &action, std::size_t count)
    {
        click(form);
        click(QStringLiteral("EmpfangBtn"));
        action();
        const bool received = waitUntil([&] { return window().terminalPage().empfangsListe().size() >= count; });
        click(QStringLiteral("EmpfangBtn"));
        return m_fixture->waitForLine() && received;
    }

    // What one receive run collects while a byte sent asks the fast board
    // for its line.
    QByteArray exchangeWithFastBoard()
    {
        const auto &values = window().terminalPage().empfangsListe();
        const std::size_t before = values.size();
        click(QStringLiteral("EmpfangBtn"));
        send(QStringLiteral("SendeTextEdit"), QStringLiteral("x"));
        // The line takes 5 ms at 38400 Bd; Wine's driver polls more slowly.
        QTest::qWait(1000);
        click(QStringLiteral("EmpfangBtn"));
        if (!m_fixture->waitForLine())
            return "the line did not end";
        return QByteArray(reinterpret_cast<const char *>(values.data() + before), qsizetype(values.size() - before));
    }

    void send(const QString &field, const QString &value)
    {
        // Qt's key simulation knows no umlauts.
        control<QLineEdit>(field)->setText(value);
        click(field == QLatin1String("SendeTextEdit") ? QStringLiteral("SendeTextBtn")
                                                      : QStringLiteral("SendeZahlBtn"));
    }

    struct SaveAnswers {
        QStringList offeredTypes; // the extension of each filter, in order
        QStringList seen;         // the dialog's buttons and the boxes' texts
    };

    // "Speichern" with the values in three columns, saved to path with the
    // dialog's filter for type chosen.
    SaveAnswers save(const QString &path, const QString &type)
    {
        SaveAnswers answers;
        QTimer answering;
        answering.setInterval(5);
        connect(&answering, &QTimer::timeout, [&answers, &path, &type] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal->property("answered").toBool())
                return;
            modal->setProperty("answered", true);
            if (auto *columns = qobject_cast<QInputDialog *>(modal)) {
                columns->setTextValue(QStringLiteral("3"));
                columns->accept();
            } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                static const QRegularExpression pattern(QStringLiteral(R"(\(\*\.(\w+)\)$)"));
                for (const QString &filter : dialog->nameFilters()) {
                    answers.offeredTypes << pattern.match(filter).captured(1);
                    if (answers.offeredTypes.constLast() == type)
                        dialog->selectNameFilter(filter);
                }
                for (auto *button : dialog->findChildren<QPushButton *>())
                    answers.seen << button->text();
                dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                answers.seen << box->text();
                box->buttons().constFirst()->click();
            }
        });
        answering.start();
        QTest::mouseClick(control<QPushButton>(QStringLiteral("SpeichernBtn")), Qt::LeftButton);
        answering.stop();
        return answers;
    }

    // "Bild speichern…" or "Werte speichern…" with the path typed into the
    // dialog; the dialog's buttons and the boxes' texts.
    QStringList saveThrough(const QString &button, const QString &path)
    {
        QStringList seen;
        QTimer answering;
        answering.setInterval(5);
        connect(&answering, &QTimer::timeout, [&seen, &path] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal->property("answered").toBool())
                return;
            modal->setProperty("answered", true);
            if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                for (const QPushButton *offered : dialog->findChildren<QPushButton *>())
                    seen << offered->text();
                dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                seen << box->text();
                box->buttons().constFirst()->click();
            }
        });
        answering.start();
        QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
        answering.stop();
        return seen;
    }

    QLabel *image(const QString &name) const { return control<QLabel>(name); }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Whether a box said the save failed and named the file.
    static bool savedNot(const QStringList &seen, const QString &path)
    {
        return std::any_of(seen.begin(), seen.end(), [&path](const QString &text) {
            return text.startsWith(QStringLiteral("Fehler beim Export\n\nDatei ") + path
                                   + QStringLiteral(" kann nicht "));
        });
    }
};

int main(int argc, char *argv[])
{
    // Qt's own file dialog, which a test can fill in; the program shows the system's.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication application(argc, argv);
    speakGerman(application);
    WindowCheck check;
    return QTest::qExec(&check, argc, argv);
}

#include "window_check_win.moc"
