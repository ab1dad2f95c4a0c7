#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdint>
#include <memory>

class TCom;

// Lets a loop on the GUI thread that polls the port sleep between its polls
// instead of spinning: wait() processes window events, and while none is
// pending it sleeps until the open port has input or a short bound passes.
// It follows the port through every open and close of the line.
class PortInputWait : public QObject {
    Q_OBJECT
public:
    explicit PortInputWait(TCom &com, QObject *parent = nullptr);
    ~PortInputWait() override;

    void wait();

private:
    void arm();
    void disarm();
    void forgetPort();

    // Platform part (portinputwait_unix.cpp, portinputwait_win.cpp): a
    // notifier for input on the port's handle, or none where the platform
    // cannot watch it; and how long a wait may sleep with or without one.
    static std::unique_ptr<QSocketNotifier> watchInput(std::intptr_t handle);
    static int boundMilliseconds(bool watching);

    TCom &m_com;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_bound;
};
