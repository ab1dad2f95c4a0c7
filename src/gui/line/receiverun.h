// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/values/arrivals.h"
#include "gui/line/linerun.h"

#include <QByteArray>
#include <memory>

namespace brennwerk {
class ComLine;
}
class ReceiveJob;

// A receive run on the line's thread: reads what comes, with when it came,
// and reports it at most every 50 ms, until it is killed.
class ReceiveRun final : public LineRun {
public:
    ReceiveRun(brennwerk::ComLine &line, std::shared_ptr<ReceiveJob> job);

    LineJob &job() override;
    bool begin() override;
    Wait nextWait() const override;
    bool step() override;
    void end(const QString &failure) override;

private:
    void reportReceived();

    brennwerk::ComLine &m_line;
    std::shared_ptr<ReceiveJob> m_job;
    // When the run began, bytes read and not yet reported with when they
    // came, when it last reported, and whether its last look found bytes.
    double m_began = 0;
    QByteArray m_received;
    brennwerk::Arrivals m_arrivals;
    double m_reportedAt = 0;
    bool m_flowing = false;
};
