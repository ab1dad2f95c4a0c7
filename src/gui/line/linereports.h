// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "bootloadertransfer.h"
#include "comline.h"

#include <QByteArray>
#include <QString>

// What the window shows of the port.
struct LinePort {
    brennwerk::ComLine::State state = brennwerk::ComLine::State::New;
    // "COM n" or "COM ?".
    QString caption;
    // Why the last open failed or the port was lost, else the device tried; may be empty.
    QString reason;
    int comNr = 0;
};

// How a calibration run ended.
enum class CalibrationEnd { Found, NotFound, Stopped };

// What the line's side tells the window, an upload's course among it.
// Called on the line's thread; each report reaches the window later, in the
// order they were made, and none after the line has finished.
class LineReports : public brennwerk::TransferEvents {
public:
    virtual void portChanged(const LinePort &port) = 0;
    // portFailure: why the upload's port did not open; empty when it did.
    virtual void greetingFailed(const QString &portFailure) = 0;
    // reason: empty after a success, else why the upload failed.
    virtual void uploadFinished(bool success, const QString &reason) = 0;
    virtual void bytesReceived(const QByteArray &bytes) = 0;
    virtual void receiveFinished() = 0;
    virtual void calibrationProbe(int number, bool answered) = 0;
    virtual void calibrationFinished(CalibrationEnd end) = 0;
    // reason: the error's own words.
    virtual void failed(const QString &reason) = 0;
};
