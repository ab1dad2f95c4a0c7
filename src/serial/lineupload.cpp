// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "serial/lineupload.h"

#include "serial/linewake.h"

namespace brennwerk {

namespace {

// The line as the transfer sends on it: a line that takes nothing, held by
// a flow control, would keep each byte for a second; `stop` ends that wait.
class StoppableLine final : public ByteChannel {
public:
    StoppableLine(ComLine &line, const LineWake *stop)
        : m_line(line)
        , m_stop(stop)
    {
    }

    void sendeByte(int value) override { m_line.sendeByte(value, m_stop); }
    bool pufferleer() override { return m_line.pufferleer(); }
    int leseByte() override { return m_line.leseByte(); }
    double zeit() const override { return m_line.zeit(); }
    void warte(double milliseconds) const override { m_line.warte(milliseconds); }

private:
    ComLine &m_line;
    const LineWake *m_stop;
};

} // namespace

std::string LineUpload::reason() const
{
    if (!portFailure.empty())
        return "Schnittstelle kann nicht geöffnet werden: " + portFailure;
    return portLoss.empty() ? failureReason(transfer) : portLoss;
}

LineUpload uploadOnPort(ComLine &line, int port, const FlashTable &image, TransferPace pace, TransferEvents &events,
                        const LineWake *stop)
{
    LineUpload upload;
    line.schliessen();
    if (line.openForBoard(port) == 0) {
        upload.portFailure = line.openFailureReason();
        return upload;
    }
    TransferHooks hooks;
    hooks.awaitInput = [&line, stop](double maxMs) { line.awaitInput(maxMs, stop); };
    hooks.checkpoint = [&line, stop] {
        if ((stop && stop->woken()) || !line.checkPresence())
            throw TransferStopped{};
    };
    StoppableLine sending(line, stop);
    upload.transfer = transfer(sending, image, hooks, events, pace);
    // The device may go during the wait for the last answer, after the last checkpoint.
    if (!line.checkPresence())
        upload.portLoss = line.openFailureReason();
    return upload;
}

} // namespace brennwerk
