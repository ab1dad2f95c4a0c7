// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window on Windows against simulated boards behind COM ports. Under
// Wine, scripts/wine-tests.sh maps the ports to the boards' pseudo-terminals
// and names them here through the environment:
//   BRENNWERK_CHECK_BOOTLOADER  port of a board with its bootloader
//   BRENNWERK_CHECK_WRONG_ECHO  port of a bootloader that echoes one byte wrong
//   BRENNWERK_CHECK_ECHO        port of a board that echoes what it gets
//   BRENNWERK_CHECK_CALIBRATION port of a board answering the calibration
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
// The script checks the boards' flash and the exported files afterwards.

#include "gui/common/germantranslation.h"
#include "gui/pages/plotpage.h"
#include "gui/pages/terminalpage.h"
#include "gui/pages/toolspage.h"
#include "gui/plot/plotview.h"
#include "gui/widgets/com.h"
#include "gui/widgets/handbookwindow.h"
#include "gui/widgets/intedit.h"
#include "support/windowfixture.h"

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
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <functional>

namespace {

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

class WindowCheck : public QObject {
    Q_OBJECT
private slots:
    void init() { makeFixture({}); }

    void cleanup() { m_fixture.reset(); }

    // Each page as the screen shows it, for a person to look at.
    void pages()
    {
        start("BRENNWERK_CHECK_ECHO", {hexFile()});
        QCOMPARE(window().windowTitle(), QStringLiteral("Brennwerk [%1]").arg(QFileInfo(hexFile()).fileName()));
        auto *pages = m_fixture->control<QTabWidget>(QStringLiteral("PageControl1"));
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
        m_fixture->control<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        QVERIFY(receiving(
            QStringLiteral("RadioText"), [this] { send(QStringLiteral("SendeTextEdit"), "Grüße"); }, 5));
        QVERIFY(receiving(
            QStringLiteral("RadioDezimal"), [this] { send(QStringLiteral("SendeZahlEdit"), "200"); }, 6));
        QVERIFY(receiving(
            QStringLiteral("RadioHex"), [this] { m_fixture->click(QStringLiteral("SendeCRBtn")); }, 7));
        // Each run ends its line at the stop.
        QCOMPARE(m_fixture->control<QPlainTextEdit>(QStringLiteral("Memo2"))->toPlainText(),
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
    // workbook goes; the others hold no more than the disk took.
    void failedSave()
    {
        start("BRENNWERK_CHECK_ECHO");
        m_fixture->control<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        const int count = 600;
        const QString text(count, 'x');
        QVERIFY(receiving(
            QStringLiteral("RadioText"), [&] { send(QStringLiteral("SendeTextEdit"), text); }, count));
        const QString type = qEnvironmentVariable("BRENNWERK_CHECK_FAILED_TYPE");
        const QString path = outputPath(QStringLiteral("gescheitert.") + type);
        QFile::remove(path);
        const SaveAnswers answers = save(path, type);
        QVERIFY2(answers.seen.contains(QStringLiteral("Fehler beim Export")), qPrintable(answers.seen.join(", ")));
        if (type == QLatin1String("xlsx"))
            QVERIFY(!QFileInfo::exists(path));
        else
            QVERIFY(QFileInfo(path).size() <= qEnvironmentVariableIntValue("BRENNWERK_CHECK_SIZE_LIMIT"));
    }

    // Text lines echoed by the board are drawn on the page "Verlauf" while
    // the run goes on there, over their numbers and over time; the picture
    // is saved as PNG and as SVG, the values over time in each type the
    // build writes, for the script to read.
    void plot()
    {
        start("BRENNWERK_CHECK_ECHO");
        auto *pages = m_fixture->control<QTabWidget>(QStringLiteral("PageControl1"));
        pages->setCurrentIndex(1);
        m_fixture->click(QStringLiteral("RadioText"));
        m_fixture->click(QStringLiteral("EmpfangBtn"));
        for (const char *line : {"a:10 b:5", "a:20 b:15", "a:15 b:25", "a:30 b:20"}) {
            send(QStringLiteral("SendeTextEdit"), QString::fromLatin1(line));
            m_fixture->click(QStringLiteral("SendeCRBtn"));
        }
        pages->setCurrentIndex(3);
        QVERIFY(window().terminalPage().empfangAktiv());
        const brennwerk::PlotValues &values = window().plotPage().values();
        QVERIFY(waitUntil([&values] { return values.sampleCount() == 4; }));
        QCOMPARE(values.series().size(), std::size_t(2));
        QCOMPARE(values.series()[1].summary(0, 4).maximum, 25.0);
        QTest::qWait(300);
        QVERIFY(window().grab().save(outputPath(QStringLiteral("page-verlauf-values.png"))));

        auto *view = m_fixture->control<PlotView>(QStringLiteral("VerlaufView"));
        for (const QString &name : {QStringLiteral("verlauf.png"), QStringLiteral("verlauf.svg")}) {
            const QString path = outputPath(name);
            QFile::remove(path);
            const QStringList seen = saveThrough(QStringLiteral("BildSpeichernBtn"), path);
            QVERIFY2(seen.contains(QStringLiteral("Abbrechen")), qPrintable(seen.join(", ")));
            QVERIFY2(QFileInfo::exists(path), qPrintable(seen.join(", ")));
        }
        QCOMPARE(QImage(outputPath(QStringLiteral("verlauf.png"))).size(), view->size());

        m_fixture->control<QComboBox>(QStringLiteral("AchseBox"))->setCurrentIndex(1);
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
        m_fixture->click(QStringLiteral("EmpfangBtn"));
        QVERIFY(m_fixture->waitForLine());
    }

    void calibration()
    {
        start("BRENNWERK_CHECK_CALIBRATION");
        const QList<ShownBox> boxes = closingMessageBoxes([this] {
            m_fixture->click(QStringLiteral("CalBtn"));
            QVERIFY(m_fixture->waitForLine(20000));
        });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("Kalibrierung beendet"));
        const int counted = m_fixture->control<TIntEdit>(QStringLiteral("Osccaledit"))->Number();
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
            const QList<ShownBox> boxes = closingMessageBoxes([&] { m_fixture->click(buttons[i]); });
            QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
            QVERIFY2(waitUntil([&record] { return record.exists() && record.size() > 0; }), qPrintable(buttons[i]));
            QVERIFY(record.open(QIODevice::ReadOnly));
            const QString line = QString::fromUtf8(record.readAll()).trimmed();
            record.close();
            QVERIFY2(line.endsWith(expected[i], Qt::CaseInsensitive), qPrintable(line));
        }
    }

private:
    // The window's program folder: one of the check's own when empty.
    void makeFixture(const QString &programFolder)
    {
        m_fixture.reset();
        m_fixture = std::make_unique<WindowFixture>(programFolder);
        for (const char *variable : {"BRENNWERK_CHECK_BOOTLOADER", "BRENNWERK_CHECK_WRONG_ECHO", "BRENNWERK_CHECK_ECHO",
                                     "BRENNWERK_CHECK_CALIBRATION"}) {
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
        QCOMPARE(m_fixture->com()->comNr(), port);
    }

    static QString hexFile() { return qEnvironmentVariable("BRENNWERK_CHECK_HEX"); }

    QList<ShownBox> upload()
    {
        m_fixture->click(QStringLiteral("UebernehmenBtn"));
        return closingMessageBoxes([this] {
            QTest::mouseClick(m_fixture->control<QPushButton>(QStringLiteral("UebertragenBtn")), Qt::LeftButton);
            QVERIFY(m_fixture->waitForLine());
        });
    }

    // A receive run in one form: what the user does once it runs, ended
    // with the stop once the board's echo has brought the list to count values.
    bool receiving(const QString &form, const std::function<void()> &action, std::size_t count)
    {
        m_fixture->click(form);
        m_fixture->click(QStringLiteral("EmpfangBtn"));
        action();
        const bool received = waitUntil([&] { return window().terminalPage().empfangsListe().size() >= count; });
        m_fixture->click(QStringLiteral("EmpfangBtn"));
        return m_fixture->waitForLine() && received;
    }

    void send(const QString &field, const QString &value)
    {
        // Qt's key simulation knows no umlauts.
        m_fixture->control<QLineEdit>(field)->setText(value);
        m_fixture->click(field == QLatin1String("SendeTextEdit") ? QStringLiteral("SendeTextBtn")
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
        QTest::mouseClick(m_fixture->control<QPushButton>(QStringLiteral("SpeichernBtn")), Qt::LeftButton);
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
                for (auto *button : dialog->findChildren<QPushButton *>())
                    seen << button->text();
                dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                seen << box->text();
                box->buttons().constFirst()->click();
            }
        });
        answering.start();
        QTest::mouseClick(m_fixture->control<QPushButton>(button), Qt::LeftButton);
        answering.stop();
        return seen;
    }

    QLabel *image(const QString &name) const { return m_fixture->control<QLabel>(name); }
    TForm1 &window() const { return m_fixture->window(); }

    std::unique_ptr<WindowFixture> m_fixture;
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
