#pragma once

#include "linesleep.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdint>
#include <memory>

class TCom;

// Lets a loop on the GUI thread that waits for the port keep processing
// window events: wait() is the line's own wait for input, sleeping on the
// port's input, the window's events and a timer for the time left. It
// follows the port through every open and close of the line.
class PortInputWait : public QObject, private brennwerk::LineSleep {
    Q_OBJECT
public:
    explicit PortInputWait(TCom &com, QObject *parent = nullptr);
    ~PortInputWait() override;

    // Returns once a byte is waiting, `milliseconds` have passed or window
    // events were processed; true when a byte is waiting.
    bool wait(double milliseconds = idleMilliseconds);

private:
    // How long a loop that has no time limit of its own sleeps at most. Input
    // and window events wake it; this only bounds a wait nothing ends.
    static constexpr double idleMilliseconds = 250;

    void sleep(std::intptr_t handle, double milliseconds) override;
    void arm(std::intptr_t handle);
    void disarm();
    void forgetPort();

    // Platform part (portinputwait_unix.cpp, portinputwait_win.cpp): a
    // notifier for input on the port's handle, or none where the platform
    // cannot watch it; and how long one sleep may last.
    static std::unique_ptr<QSocketNotifier> watchInput(std::intptr_t handle);
    static double boundMilliseconds(double milliseconds);

    TCom &m_com;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_bound;
};
