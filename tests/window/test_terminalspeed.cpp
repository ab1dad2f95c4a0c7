// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/mainform.h"
#include "gui/pages/terminalpage.h"
#include "gui/widgets/com.h"
#include "support/boardprocess.h"
#include "support/filebytes.h"
#include "support/windowtestbase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// Checks that the terminal page takes in a board's bytes at the speed chosen in its box, and that
// the choice survives a restart. For every test row init makes a fresh board process, which holds
// its bytes back until receivedFromBoard triggers it, and makes it port 3 before the test calls
// start. The checks then work the widgets as a user would and compare the bytes collected, the
// speed of the line or the settings file.
const QByteArray sent = "Hallo, 38400 Bd\r\n";

// The bytes are passed as decimal numbers joined by commas, so "Hallo" becomes 72,97,108,108,111.
// The cast keeps a byte above 127 from turning negative where char is signed.
QStringList sendingAt38400()
{
    QStringList bytes;
    for (const char byte : sent)
        bytes << QString::number(static_cast<unsigned char>(byte));
    return {"--role=send", "--baud=38400", "--strict-baud", "--wait-trigger", "--send-bytes=" + bytes.join(',')};
}

} // namespace

// The terminal's "Baudrate": a board that speaks 38400 Bd is heard once it
// is chosen, and the choice is kept in brennwerk.ini for the next start.
class TestTerminalSpeed : public WindowTestBase {
    Q_OBJECT
private slots:
    void init() override
    {
        WindowTestBase::init();
        m_board = std::make_unique<BoardProcess>();
        QVERIFY2(m_board->start(sendingAt38400()), qPrintable(m_board->errorString()));
        m_fixture->rememberPort(3);
        m_fixture->mapPort(3, m_board->devicePath());
    }

    void cleanup() override
    {
        WindowTestBase::cleanup();
        m_board.reset();
    }

    // Chosen with the keyboard, as the box follows "Automatisch scrollen".
    void boardAt38400IsHeardOnceChosen_data()
    {
        // The steps count Down keys from 9600: the third lands on 38400, the fourth one entry past
        // it on 57600.
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("heard");
        QTest::newRow("38400 Bd chosen") << 3 << true;
        QTest::newRow("left at 9600 Bd") << 0 << false;
        QTest::newRow("57600 Bd chosen") << 4 << false;
    }
    void boardAt38400IsHeardOnceChosen()
    {
        QFETCH(int, steps);
        QFETCH(bool, heard);
        QVERIFY(start().isEmpty());
        pages()->setCurrentIndex(1);
        auto *box = control<QComboBox>("BaudrateBox");
        QCOMPARE(box->currentText(), QString("9600"));
        QCOMPARE(control<QLabel>("BaudrateLabel")->text(), QString("Baudrate"));
        QCOMPARE(control<QLabel>("BaudrateLabel")->buddy(), box);
        // The focus starts on the widget before the box, so the single Tab checks the tab order.
        // The terminal's page must be showing by now, as a hidden widget cannot take the focus.
        control<QCheckBox>("ScrollenCheck")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box);
        for (int step = 0; step < steps; ++step)
            QTest::keyClick(box, Qt::Key_Down);

        const QByteArray came = receivedFromBoard();
        if (heard)
            QCOMPARE(came, sent);
        else
            QVERIFY2(!came.contains("Hallo"), came.toHex(' ').constData());
    }

    void choiceKeptAcrossStarts()
    {
        start();
        control<QComboBox>("BaudrateBox")->setCurrentText("38400");
        window().close();
        // An INI file gives its values back as text, so the expected value is a string and not the
        // number 38400.
        QCOMPARE(QSettings(m_fixture->settingsPath(), QSettings::IniFormat).value("Einstellungen/baudrate"),
                 QVariant("38400"));
        m_fixture->destroyWindow();

        QVERIFY(start().isEmpty());
        pages()->setCurrentIndex(1);
        QCOMPARE(control<QComboBox>("BaudrateBox")->currentText(), QString("38400"));
        QCOMPARE(receivedFromBoard(), sent);
    }

    // A value the box does not offer means 9600 Bd, and stays in the file
    // as the user wrote it until another speed is chosen.
    void unusableValueMeans9600_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("not a number") << "schnell";
        QTest::newRow("a rate not offered") << "31250";
        QTest::newRow("blanks around") << " 38400";
        QTest::newRow("none") << QString();
    }
    void unusableValueMeans9600()
    {
        QFETCH(QString, value);
        // A null string leaves the key out of the file. The inner scope ends the QSettings object,
        // which writes the file before fileBytes reads it.
        if (!value.isNull()) {
            QSettings settings(m_fixture->settingsPath(), QSettings::IniFormat);
            settings.setValue("Einstellungen/baudrate", value);
        }
        const QByteArray before = fileBytes(m_fixture->settingsPath());
        QVERIFY(start().isEmpty());
        QCOMPARE(control<QComboBox>("BaudrateBox")->currentText(), QString("9600"));
        int baud = 0;
        QVERIFY(m_fixture->onLine([&baud](brennwerk::ComLine &line) { baud = line.baud(); }));
        QCOMPARE(baud, 9600);
        window().close();
        const QByteArray after = fileBytes(m_fixture->settingsPath());
        // Only the speed's line is compared, so other entries written on closing do not matter.
        // Without the key both sides are empty, which shows that 9600 was not written in.
        const auto speedLine = [](const QByteArray &file) {
            const qsizetype at = file.indexOf("baudrate=");
            return at < 0 ? QByteArray() : file.mid(at, file.indexOf('\n', at) - at).trimmed();
        };
        QCOMPARE(speedLine(after), speedLine(before));
    }

private:
    QTabWidget *pages() const { return control<QTabWidget>("PageControl1"); }
    QByteArray received() const
    {
        // The cast reads the list's storage as plain bytes, which holds only while its elements
        // are one byte wide. The QByteArray takes a copy.
        const auto &values = window().terminalPage().empfangsListe();
        return QByteArray(reinterpret_cast<const char *>(values.data()), qsizetype(values.size()));
    }
    // What one receive run collects while the board sends its line once.
    QByteArray receivedFromBoard()
    {
        click("EmpfangBtn");
        // The run has begun on the line before the board sends.
        if (!m_fixture->onLine([](brennwerk::ComLine &) {}) || !m_board->command("trigger"))
            return "no run";
        // The line takes 4.4 ms at 38400 Bd.
        QTest::qWait(300);
        // The same button ends the run. "no run" and "no end" differ from the text sent, so a
        // comparison with it shows which half failed.
        click("EmpfangBtn");
        return m_fixture->waitForLine() ? received() : "no end";
    }

    std::unique_ptr<BoardProcess> m_board;
};

QTEST_MAIN(TestTerminalSpeed)
#include "test_terminalspeed.moc"
