// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/mainform.h"
#include "serial/comline.h"
#include "serial/porttable.h"
#include "support/modaldialogs.h"
#include "support/programhome.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class TCom;

// Starts the window as a user does: from a program folder that holds the
// settings file with the remembered port and the devices behind the ports.
// Every port not mapped to a device of the test's own is mapped to a device
// that does not exist, so no test ever opens a real serial port.
class WindowFixture {
public:
    // programFolder: where the program finds its files; a temporary folder of
    // its own when empty.
    explicit WindowFixture(const QString &programFolder = {});
    ~WindowFixture();
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    QString folder() const;
    QString filePath(const QString &name) const;
    QString settingsPath() const;

    // The remembered port as the settings file holds it; a null text leaves the key out.
    void rememberPort(const QString &portNr);
    void rememberPort(int portNr) { rememberPort(QString::number(portNr)); }
    void mapPort(int port, const QString &device);
    // From now on every look-up of a port's device throws this error: what
    // no one expected, on the line's thread.
    void breakPortLookups(const QString &error);
    // "schnell" under "Einstellungen": the upload at the line's own pace.
    void setSchnell(bool on);

    // Starts the window with this command line and returns once its
    // activation has run and the line has opened the port; the message
    // boxes it showed were closed with OK.
    QList<ShownBox> start(const QStringList &parameters = {});
    TForm1 &window() const { return *m_window; }
    void destroyWindow();

    template <typename Control = QWidget>
    Control *control(const QString &name) const
    {
        auto *found = m_window->findChild<Control *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    TCom *com() const;
    // Returns once no exchange runs and the line has done, and reported,
    // all it was asked; false when that takes longer than `milliseconds`.
    bool waitForLine(int milliseconds = 60000) const;
    // Queues request on the line's own thread and returns at once.
    void queueOnLine(const std::function<void(brennwerk::ComLine &)> &request) const;
    // Runs request on the line's own thread; returns once it has run.
    bool onLine(const std::function<void(brennwerk::ComLine &)> &request, int milliseconds = 10000) const;
    // On the control's left part, where a radio item takes clicks as well.
    void click(const QString &name) const;

private:
    void writeSetting(const QString &key, const QString &value);

    std::unique_ptr<ProgramHome> m_home;
    QString m_folder;
    // Written before the flag is set, read on the line's thread after it.
    std::string m_lookupError;
    std::atomic<bool> m_lookupsBroken{false};
    brennwerk::PortTable m_ports;
    std::unique_ptr<TForm1> m_window;
};
