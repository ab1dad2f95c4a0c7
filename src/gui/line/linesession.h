// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/line/linereports.h"
#include "gui/line/linerun.h"
#include "gui/line/linespeed.h"
#include "serial/comline.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace brennwerk {
class LineWake;
class PortTable;
} // namespace brennwerk
class LineJob;

// The line's own side of the worker, on the line's thread only: the port,
// and the one exchange running on it (a LineRun), whose sends and waits end
// on its job's stop. Tells the window of the port through its reports; the
// runs tell their jobs.
class LineSession {
public:
    // wake: set for every request and every kill of a job.
    LineSession(brennwerk::PortTable &ports, LineReports &reports, const brennwerk::LineWake &wake);

    brennwerk::ComLine &line() { return m_line; }
    LineSpeed &speed() { return m_speed; }

    // Closes the port and opens port n at the speed in force.
    void openPort(int port);
    // The speed for the terminal, see LineSpeed.
    void setBaud(int baud);
    // Beside what runs: a receive run goes on after it.
    void send(const QByteArray &bytes, LineJob &job);
    void flush(int port);
    // Ends what runs and begins `run`.
    void start(std::unique_ptr<LineRun> run);
    // Ends what runs and closes the port.
    void close();
    // An error no one expected came from the line's thread: ends what runs,
    // reporting its end once, and reports the error.
    void fail(const QString &reason);

    // Goes on with what runs until it next needs the line: sleeps until
    // its next step is due, input comes (where it waits for input), the
    // open port is due to be looked at, or a request wakes it.
    void runOn();

private:
    // Reports every change of the port to the window.
    class ReportingLine : public brennwerk::ComLine {
    public:
        ReportingLine(brennwerk::PortTable &ports, LineReports &reports);

    protected:
        void stateChanged() override;

    private:
        LineReports &m_reports;
    };

    // Ends what runs before its own end, by its kill or by `failure`.
    void endRun(const QString &failure = {});
    // What runs has ended by itself.
    void runEnded();
    void sleepUntil(LineRun::Wait wait);
    void lookAtPort();

    ReportingLine m_line;
    LineSpeed m_speed;
    LineReports &m_reports;
    const brennwerk::LineWake &m_wake;
    std::unique_ptr<LineRun> m_run;
    double m_nextLook = 0;
};
