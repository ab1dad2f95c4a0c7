// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Feeds a receive run of the real window (offscreen) from brennwerk-board at
// 115200 Bd and prints what it sustains, how late the last byte shows, how
// soon a single byte shows, and what the run costs while it waits; with
// "verlauf", the page "Verlauf" is shown while the run goes on; with "stamps",
// the view breaks the board's lines and stamps them with their times.
// Usage: bench_terminal [text|decimal|hex] [bytes] [verlauf|terminal] [stamps]
#include "gui/common/programfiles.h"
#include "gui/line/linestate.h"
#include "gui/mainform.h"
#include "gui/pages/plotpage.h"
#include "gui/pages/terminalpage.h"
#include "gui/widgets/com.h"
#include "serial/porttable.h"
#include "support/boardprocess.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int lineBaud = 115200;
constexpr double bytesPerSecond = lineBaud / 10.0;
constexpr int idleMilliseconds = 3000;
constexpr int singleBytes = 20;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long maxResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Calls `painted` at each paint event of the watched widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(std::function<void()> painted)
        : m_painted(std::move(painted))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_painted;
};

QAbstractButton *button(TForm1 &window, const char *name)
{
    return window.findChild<QAbstractButton *>(name);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName("Brennwerk");
    const QString form = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("hex");
    const std::size_t count = argc > 2 ? std::stoul(argv[2]) : 1'000'000;
    const char *radio = form == "text" ? "RadioText" : form == "decimal" ? "RadioDezimal" : "RadioHex";
    const bool plotShown = argc > 3 && QByteArray(argv[3]) == "verlauf";
    const bool stamps = argc > 4 && QByteArray(argv[4]) == "stamps";

    QTemporaryDir home;
    qputenv("BRENNWERK_HOME", home.path().toUtf8());
    BoardProcess board;
    const QString control = home.filePath("control");
    if (!board.start({"--role", "send", "--baud", QString::number(lineBaud), "--stream", QString::number(count),
                      "--wait-trigger", "--control", control})) {
        std::fprintf(stderr, "%s\n", qPrintable(board.errorString()));
        return 1;
    }
    {
        QSettings settings(home.filePath("brennwerk.ini"), QSettings::IniFormat);
        settings.setValue("Einstellungen/com", "3");
        settings.setValue("Schnittstellen/COM3", board.devicePath());
        if (stamps) {
            settings.setValue("Einstellungen/umbrechen", "1");
            settings.setValue("Einstellungen/zeitstempel", "1");
        }
    }

    brennwerk::PortTable ports(programfiles::portDevice);
    TForm1 window(ports, {});
    window.show();
    auto *com = window.findChild<TCom *>("Com");
    QElapsedTimer clock;
    clock.start();
    while (com->comNr() != 3 && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (com->comNr() != 3) {
        std::fprintf(stderr, "the window did not open the board's line\n");
        return 1;
    }
    window.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
    button(window, radio)->click();

    double idleCpuPercent = 0;
    qint64 triggeredAt = -1, firstShownAt = -1, lastShownAt = -1;
    double streamCpuStart = 0, streamCpu = 0;
    qint64 worstLagBytes = 0;
    const qint64 deadline = qint64(count / bytesPerSecond * 1000 * 1.5) + idleMilliseconds + 30000;

    // After the stream, single bytes one by one, each asked of the board
    // through its control FIFO without waiting for its answer.
    std::vector<double> singleByteMs;
    qint64 singleSentAt = 0;
    const int controlFd = ::open(QFile::encodeName(control).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    QTimer singleByteProbe;
    singleByteProbe.setInterval(100);
    QObject::connect(&singleByteProbe, &QTimer::timeout, [&] {
        singleSentAt = clock.nsecsElapsed();
        const char command[] = "send 65\n";
        if (::write(controlFd, command, sizeof command - 1) != sizeof command - 1)
            singleByteProbe.stop();
    });

    // Every append reaches the document at once; the list tells which byte it was.
    auto *document = window.findChild<QPlainTextEdit *>("Memo2")->document();
    QObject::connect(document, &QTextDocument::contentsChanged, [&] {
        const std::size_t listed = window.terminalPage().empfangsListe().size();
        if (firstShownAt < 0 && listed > 0)
            firstShownAt = clock.elapsed();
        if (lastShownAt < 0 && listed >= count) {
            lastShownAt = clock.elapsed();
            streamCpu = cpuSeconds() - streamCpuStart;
            singleByteProbe.start();
        } else if (lastShownAt >= 0 && listed == count + singleByteMs.size() + 1) {
            singleByteMs.push_back((clock.nsecsElapsed() - singleSentAt) / 1e6);
            if (singleByteMs.size() == singleBytes) {
                singleByteProbe.stop();
                QTimer::singleShot(0, [&] { button(window, "EmpfangBtn")->click(); });
            }
        }
    });

    QTimer lagProbe;
    lagProbe.setInterval(100);
    QObject::connect(&lagProbe, &QTimer::timeout, [&] {
        if (firstShownAt < 0)
            return;
        // The board paces from its first byte on, which it sends a moment after the trigger.
        const double sent = std::min(double(count), 1 + (clock.elapsed() - firstShownAt) / 1000.0 * bytesPerSecond);
        worstLagBytes = std::max(worstLagBytes, qint64(sent) - qint64(window.terminalPage().empfangsListe().size()));
        if (clock.elapsed() > deadline && window.terminalPage().empfangAktiv())
            button(window, "EmpfangBtn")->click();
    });

    // The run waits for the board's first byte for a while, then the board starts streaming.
    double idleCpuStart = 0;
    qint64 idleStart = 0;
    QTimer::singleShot(0, [&] {
        idleCpuStart = cpuSeconds();
        idleStart = clock.elapsed();
    });
    QTimer::singleShot(idleMilliseconds, [&] {
        idleCpuPercent = (cpuSeconds() - idleCpuStart) * 100.0 / ((clock.elapsed() - idleStart) / 1000.0);
        streamCpuStart = cpuSeconds();
        triggeredAt = clock.elapsed();
        ::kill(pid_t(board.processId()), SIGUSR1);
        lagProbe.start();
    });
    // The click returns at once; the run goes on until one of the stops
    // above, and is over once the line has reported its end.
    QEventLoop run;
    QObject::connect(&window.lineState(), &LineState::changed, &run, [&] {
        if (window.lineState().idle())
            run.quit();
    });
    button(window, "EmpfangBtn")->click();
    // The page's pictures while the stream comes, from its first byte shown to its last.
    int pictures = 0;
    QWidget *plot = window.findChild<QWidget *>("VerlaufView");
    PaintCounter paints([&] {
        if (firstShownAt >= 0 && lastShownAt < 0)
            ++pictures;
    });
    plot->installEventFilter(&paints);
    if (plotShown)
        window.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(3);
    run.exec();
    lagProbe.stop();

    const std::size_t received = window.terminalPage().empfangsListe().size();
    const double lastSentAt = firstShownAt + (count - 1) / bytesPerSecond * 1000.0;
    std::printf("form %s, %zu bytes at %d Bd (%.0f bytes/s offered)\n", qPrintable(form), count, lineBaud,
                bytesPerSecond);
    std::printf("received and listed:        %zu of %zu\n", received, count);
    std::printf("view characters:            %d\n", document->characterCount());
    std::printf("plotted samples:            %zu%s\n", window.plotPage().values().sampleCount(),
                plotShown ? " (the page Verlauf shown)" : "");
    if (plotShown && lastShownAt > firstShownAt)
        std::printf("pictures of the plot:       %.1f a second while the stream came\n",
                    pictures / ((lastShownAt - firstShownAt) / 1000.0));
    std::printf("CPU while waiting:          %.2f %% of one core over %d ms\n", idleCpuPercent, idleMilliseconds);
    if (lastShownAt < 0) {
        std::printf("the run did not show every byte before the deadline\n");
        return 1;
    }
    std::printf("first byte shown after:     %lld ms from the trigger (the board queues the stream first)\n",
                firstShownAt - triggeredAt);
    std::printf("sustained:                  %.0f bytes/s (first to last byte shown)\n",
                (count - 1) / ((lastShownAt - firstShownAt) / 1000.0));
    std::printf("last byte shown:            %.1f ms after the line time of the stream\n", lastShownAt - lastSentAt);
    std::printf("worst backlog:              %lld bytes (%.1f ms of line time)\n", worstLagBytes,
                worstLagBytes / bytesPerSecond * 1000.0);
    std::printf("CPU while streaming:        %.1f %% of one core\n",
                streamCpu * 100.0 / ((lastShownAt - triggeredAt) / 1000.0));
    std::sort(singleByteMs.begin(), singleByteMs.end());
    if (!singleByteMs.empty())
        std::printf(
            "single byte shown after:    median %.2f ms, worst %.2f ms of %zu (from the request to the board)\n",
            singleByteMs[singleByteMs.size() / 2], singleByteMs.back(), singleByteMs.size());
    std::printf("peak memory:                %ld MiB\n", maxResidentKilobytes() / 1024);
    if (controlFd >= 0)
        ::close(controlFd);
    board.stop();
    return 0;
}
