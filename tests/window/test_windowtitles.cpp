// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The titles as the X server shows them: Qt adds the application's display
// name to every title it hands to the platform, so windowTitle() alone
// would not see it. Runs under an X server (xvfb-run) with xprop.

#include "support/windowfixture.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The window's _NET_WM_NAME; a null text when xprop gives none.
QString netWmName(WId window)
{
    // A failed start, a timeout after ten seconds and a non-zero exit code all end in the same
    // null text, so callers can simply ask again.
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-id", QString::number(window), "_NET_WM_NAME"});
    if (!xprop.waitForFinished(10000) || xprop.exitCode() != 0)
        return {};
    // Without the property xprop prints a line that has no quoted text, so the match fails. The
    // greedy group runs to the last quote, and \s*$ takes the line's end.
    const auto match = QRegularExpression(R"re(^_NET_WM_NAME\(UTF8_STRING\) = "(.*)"\s*$)re")
                           .match(QString::fromUtf8(xprop.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1) : QString();
}

// The top-level windows whose name starts with prefix, from the whole tree.
QList<WId> windowsNamed(const QString &prefix)
{
    QProcess xwininfo;
    // This lists the direct children of the root window, so a window is found only while no window
    // manager has put it inside a frame.
    xwininfo.start(QStringLiteral("xwininfo"), {"-root", "-children"});
    QList<WId> found;
    if (!xwininfo.waitForFinished(10000))
        return found;
    // The greedy group runs to the last quote of the line and so takes in the window class printed
    // after the title. Only its beginning can be relied on; netWmName() gives the exact title.
    const QRegularExpression line(R"re(^\s*(0x[0-9a-f]+) "(.*)")re", QRegularExpression::MultilineOption);
    auto matches = line.globalMatch(QString::fromUtf8(xwininfo.readAllStandardOutput()));
    while (matches.hasNext()) {
        const auto match = matches.next();
        if (match.captured(2).startsWith(prefix))
            found << WId(match.captured(1).toULongLong(nullptr, 16));
    }
    return found;
}

} // namespace

// Compares titles as other X clients read them, first for a window and its message box inside this
// process, then for the built program run as a process of its own.
class TestWindowTitles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        if (QStandardPaths::findExecutable("xprop").isEmpty() || QStandardPaths::findExecutable("xwininfo").isEmpty())
            QSKIP("xprop and xwininfo are not installed");
    }

    void windowAndErrorBox()
    {
        WindowFixture fixture;
        fixture.rememberPort(0);
        const QString tooLarge = fixture.filePath("gross.hex");
        QFile file(tooLarge);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A record without data at address 075E. Its checksum holds: 07 + 5E = 65, and 100 - 65 =
        // 9B, all in hexadecimal.
        file.write(":00075E009B\r\n");
        file.close();
        fixture.start({tooLarge});
        QCOMPARE(fixture.window().windowTitle(), QString("Brennwerk [gross.hex]"));
        QVERIFY(waitUntil([&] { return netWmName(fixture.window().winId()) == "Brennwerk [gross.hex]"; }));

        QString boxTitle;
        QTimer watcher;
        // The title must be read while the click is still running, from the event loop of the
        // modal box, so the timer starts before it. An empty title leaves the box open for the
        // next tick.
        connect(&watcher, &QTimer::timeout, [&] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box || !box->isVisible())
                return;
            boxTitle = netWmName(box->winId());
            if (!boxTitle.isEmpty())
                box->close();
        });
        watcher.start(20);
        fixture.click("UebernehmenBtn");
        watcher.stop();
        QCOMPARE(boxTitle, QString("Fehler"));
    }

    // The program as it starts from a desktop, also with a file whose name
    // is in Latin-1, its bytes on the command line as a shell passes them.
    void program_data()
    {
        QTest::addColumn<QByteArray>("fileName");
        QTest::addColumn<QString>("title");
        QTest::newRow("blink.hex") << QByteArray("blink.hex") << "Brennwerk [blink.hex]";
        QTest::newRow("name in Latin-1") << QByteArray("caf\xE9.hex") << QString::fromUtf8("Brennwerk [café.hex]");
    }
    void program()
    {
        QFETCH(QByteArray, fileName);
        QFETCH(QString, title);
        WindowFixture fixture;
        fixture.rememberPort(0);
        QTemporaryDir runtime;
        const QByteArray path = QFile::encodeName(fixture.folder()) + '/' + fileName;
        const QByteArray blink = [] {
            QFile file(BRENNWERK_TEST_DATA "/blink.hex");
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        // The name goes to the system as raw bytes, since a lone E9 is not valid UTF-8 and might
        // not survive the way through a QString.
        const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(file >= 0);
        QCOMPARE(::write(file, blink.constData(), std::size_t(blink.size())), ssize_t(blink.size()));
        ::close(file);
        QString escaped;
        // Each byte becomes \0 and three octal digits, E9 for example \0351, so the argument is
        // plain ASCII. Without quint8 a negative char would widen to a huge number.
        for (const char byte : path)
            escaped += QString("\\0%1").arg(uint(quint8(byte)), 3, 8, QChar('0'));
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("BRENNWERK_RUNTIME_DIR", runtime.path());
        environment.insert("QT_QPA_PLATFORM", "xcb");
        program.setProcessEnvironment(environment);
        // The shell's printf turns the escapes back into bytes. Through exec the program takes the
        // shell's place, so terminate() reaches it directly.
        program.start("/bin/sh",
                      {"-c", R"sh(exec "$0" "$(printf '%b' "$1")")sh", BRENNWERK_BINARY_DIR "/brennwerk", escaped});
        QVERIFY(program.waitForStarted());
        QList<WId> windows;
        QVERIFY(waitUntil([&] {
            windows = windowsNamed("Brennwerk [");
            return !windows.isEmpty();
        }));
        QCOMPARE(windows.size(), 1);
        QCOMPARE(netWmName(windows[0]), title);
        program.terminate();
        // The next row searches for the same prefix, so a program still running would be counted
        // there.
        QVERIFY(program.waitForFinished(10000));
    }
};

QTEST_MAIN(TestWindowTitles)
#include "test_windowtitles.moc"
