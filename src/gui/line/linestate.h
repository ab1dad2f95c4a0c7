// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class LineJob;
class QWidget;

// What the serial line is doing, as the window knows it: the one place the
// window's controls ask before they start something on the line. The line's
// thread runs the requests in the order they were made, so an exchange asked
// to stop no longer holds the line for what comes after it; its end is
// still awaited, since its last bytes and its result are on their way.
class LineState : public QObject {
    Q_OBJECT
public:
    enum class Activity { Idle, Uploading, Receiving, Calibrating, Stopping, Closed };

    using QObject::QObject;

    Activity activity() const { return m_activity; }
    // Nothing runs and nothing is on its way.
    bool idle() const { return m_activity == Activity::Idle; }

    // The port the user chose; the upload and the buffer flush reopen it.
    int portNr() const { return m_portNr; }
    void setPortNr(int portNr) { m_portNr = portNr; }

    // Starts an exchange when the line is free for it (a calibration may
    // start again while one runs); otherwise tells the user which exchange
    // holds the line and returns false. The box does not wait for its OK.
    bool start(Activity exchange, QWidget *parent);
    // For a step that uses the table an upload sends: refused, as start()
    // refuses, while any exchange holds the line.
    bool refuseUnlessFree(QWidget *parent) const;
    // For a step that puts bytes on the line or reopens it (a terminal send,
    // the buffer flush, a port change): that breaks an upload or a
    // calibration, and is what a receive run is there for. While an upload
    // or a calibration holds the line, shows the refusal and returns true.
    bool refuseWhileHeld(QWidget *parent) const;

    // The user asked the running exchange to end.
    void stopping();
    // The exchange just started goes on until this job of it ends: after
    // the handlers of its result that were connected before.
    void follow(const LineJob &job);
    // The window closed: from now on nothing starts.
    void close();

signals:
    void changed();

private:
    // The line's thread reported the end of one exchange started here.
    void ended();
    void enter(Activity activity);
    void showRefusal(QWidget *parent) const;

    Activity m_activity = Activity::Idle;
    // Exchanges started whose end has not been reported yet.
    int m_running = 0;
    int m_portNr = 0;
};
