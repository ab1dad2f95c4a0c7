// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/bootloader/bootloadertransfer.h"
#include "core/hex/flashtable.h"
#include "gui/line/linejob.h"
#include "gui/line/linereports.h"
#include "serial/comline.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace brennwerk {
class LineWake;
class PortTable;
} // namespace brennwerk

// The line's own side of the worker: the line and the exchange running on
// it, with its job. Lives and runs on the line's thread only; tells the
// window what happens through its reports, a job's course by the job's signals.
class LineSession {
public:
    // wake: set for every request and every kill of a job.
    LineSession(brennwerk::PortTable &ports, LineReports &reports, const brennwerk::LineWake &wake);

    brennwerk::ComLine &line() { return m_line; }

    void openPort(int port);
    void send(const QByteArray &bytes, const LineJob &job);
    void flush(int port);
    void upload(const brennwerk::FlashTable &image, brennwerk::TransferPace pace, int port,
                std::shared_ptr<UploadJob> job);
    void startReceive(std::shared_ptr<ReceiveJob> job);
    void startCalibration(std::shared_ptr<CalibrationJob> job);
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

    // Ends what runs, reporting its end; an upload ends here only by an
    // error, which `failure` names.
    void endRun(const QString &failure = {});
    void receiveStep();
    void reportReceived();
    void calibrationStep();
    void endCalibration(CalibrationEnd end);
    // Sleeps until `until` on the line's clock, the next look at the port,
    // or a request; with watchInput also until a byte comes.
    void sleepUntil(double until, bool watchInput);
    void lookAtPort();

    ReportingLine m_line;
    LineReports &m_reports;
    const brennwerk::LineWake &m_wake;
    // The job of what runs: one at most.
    std::shared_ptr<UploadJob> m_upload;
    std::shared_ptr<ReceiveJob> m_receive;
    std::shared_ptr<CalibrationJob> m_calibration;
    double m_nextLook = 0;
    // The receive run: when it began, bytes read and not yet reported with
    // when they came, when it last reported, and whether its last look found bytes.
    double m_runBegan = 0;
    QByteArray m_received;
    brennwerk::Arrivals m_arrivals;
    double m_reportedAt = 0;
    bool m_flowing = false;
    // The calibration run: the number of the next probe and when it is due.
    int m_probe = 0;
    double m_probeDue = 0;
};
