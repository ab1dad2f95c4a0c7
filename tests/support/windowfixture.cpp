// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/windowfixture.h"

#include "gui/common/programfiles.h"
#include "gui/line/linestate.h"
#include "gui/line/lineworker.h"
#include "gui/mainform.h"
#include "gui/widgets/com.h"
#include "support/lineworkeraccess.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <stdexcept>

namespace {

constexpr int portCount = 12;

} // namespace

WindowFixture::WindowFixture(const QString &programFolder)
    : m_ports([this](int port) {
        // The flag is read at each look-up, so breakPortLookups() also takes effect long after the
        // port table was built.
        if (m_lookupsBroken)
            throw std::runtime_error(m_lookupError);
        return programfiles::portDevice(port);
    })
{
    // ProgramHome sets BRENNWERK_HOME in its constructor; for a folder given by the test it has to
    // be set here.
    if (programFolder.isEmpty()) {
        m_home = std::make_unique<ProgramHome>();
        m_folder = m_home->path();
    } else {
        m_folder = programFolder;
        qputenv("BRENNWERK_HOME", m_folder.toUtf8());
    }
    // As the program's start-up names it.
    QApplication::setApplicationName(QStringLiteral("Brennwerk"));
    // The simulated board keeps its chip in the user's data folder: here, the test's own.
    qputenv("XDG_DATA_HOME", QDir(m_folder).filePath(QStringLiteral("daten")).toUtf8());
    // Written before the test can call mapPort(), whose entry then replaces the one made here.
    // Port 1 gets /nonexistent/ttyS0, port 12 gets /nonexistent/ttyS11.
    for (int port = 1; port <= portCount; ++port)
        mapPort(port, QStringLiteral("/nonexistent/ttyS%1").arg(port - 1));
}

// Members go in reverse order of declaration: the window first, then the port table it was given,
// and the temporary folder last.
WindowFixture::~WindowFixture() = default;

QString WindowFixture::folder() const
{
    return m_folder;
}

QString WindowFixture::filePath(const QString &name) const
{
    return QDir(m_folder).filePath(name);
}

QString WindowFixture::settingsPath() const
{
    return filePath(QStringLiteral("brennwerk.ini"));
}

void WindowFixture::rememberPort(const QString &portNr)
{
    // Only a null text leaves the key out; an empty one that is not null is still written.
    if (!portNr.isNull())
        writeSetting(QStringLiteral("Einstellungen/com"), portNr);
}

void WindowFixture::mapPort(int port, const QString &device)
{
    writeSetting(QStringLiteral("Schnittstellen/COM%1").arg(port), device);
}

void WindowFixture::breakPortLookups(const QString &error)
{
    // The text goes before the flag: a thread that sees the atomic flag set then also sees the
    // finished text.
    m_lookupError = error.toStdString();
    m_lookupsBroken = true;
}

void WindowFixture::setSchnell(bool on)
{
    writeSetting(QStringLiteral("Einstellungen/schnell"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

void WindowFixture::writeSetting(const QString &key, const QString &value)
{
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.setValue(key, value);
    // Brings the entry into the file at once, where a window started next finds it.
    settings.sync();
}

QList<ShownBox> WindowFixture::start(const QStringList &parameters)
{
    // The window is built and shown inside the action, so a box that blocks either step is closed
    // by the timer and the start can go on.
    return closingMessageBoxes([&] {
        m_window = std::make_unique<TForm1>(m_ports, parameters);
        m_window->show();
        // The activation resets the table; it runs as one event, so once
        // the table stands it has ended, the boxes it showed closed.
        const QAbstractItemModel *table = control<QTableView>(QStringLiteral("StringGrid1"))->model();
        // A failed QVERIFY leaves only this lambda; start() still returns the boxes recorded so
        // far.
        QVERIFY(waitUntil([table] { return table->rowCount() == 944; }));
        QVERIFY(waitForLine());
    });
}

bool WindowFixture::waitForLine(int milliseconds) const
{
    // One deadline for both steps: if the line turns idle after 59,000 of 60,000 ms, the request
    // below has 1,000 left.
    QDeadlineTimer deadline(milliseconds);
    if (!waitUntil([this] { return m_window->lineState().idle(); }, milliseconds))
        return false;
    // An idle state alone does not show that the queue is empty. Requests run in turn, so once
    // this empty one has reported back, those queued before it have run. The wait is kept at 1 ms
    // or more.
    return onLine([](brennwerk::ComLine &) {}, int(std::max<qint64>(deadline.remainingTime(), 1)));
}

bool WindowFixture::onLine(const std::function<void(brennwerk::ComLine &)> &request, int milliseconds) const
{
    // Shared with the line's thread, which may still run it after a time-out here.
    auto ran = std::make_shared<bool>(false);
    // The report arrives on the window's thread, the same one that waits below, so a plain bool
    // does; waitUntil processes the events that deliver it.
    LineWorkerAccess::runOnLine(m_window->lineWorker(), request, [ran] { *ran = true; });
    return waitUntil([ran] { return *ran; }, milliseconds);
}

void WindowFixture::queueOnLine(const std::function<void(brennwerk::ComLine &)> &request) const
{
    // Without a done callback nothing reports back; a waitForLine() afterwards shows that the
    // request has run. What the request captures must live until then.
    LineWorkerAccess::runOnLine(m_window->lineWorker(), request);
}

void WindowFixture::destroyWindow()
{
    m_window.reset();
}

TCom *WindowFixture::com() const
{
    return control<TCom>(QStringLiteral("Com"));
}

void WindowFixture::click(const QString &name) const
{
    auto *button = control<QAbstractButton>(name);
    // Clicks 6 pixels from the left edge at half the height: a control 20 pixels high is hit at
    // (6, 10).
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}
