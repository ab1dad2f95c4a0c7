// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <memory>

// What the system says about the ports at one moment: whether a port's
// device is there and, where the system tells, what it is. One file per
// platform; a snapshot is taken each time the port list opens.
class PortPresence {
public:
    PortPresence();
    ~PortPresence();
    PortPresence(const PortPresence &) = delete;
    PortPresence &operator=(const PortPresence &) = delete;

    // The text shown beside port n's number, for the device it reaches.
    QString describe(int port, const QString &device) const;

private:
    struct Snapshot;
    std::unique_ptr<Snapshot> m_snapshot;
};
