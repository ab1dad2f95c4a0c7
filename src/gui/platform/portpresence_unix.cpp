// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/platform/portpresence.h"

#include <QFileInfo>
#include <QList>
#include <QSerialPortInfo>

struct PortPresence::Snapshot {
    QList<QSerialPortInfo> listed = QSerialPortInfo::availablePorts();
};

namespace {

bool sameDevice(const QSerialPortInfo &port, const QString &device, const QString &canonical)
{
    if (port.portName() == device || port.systemLocation() == device)
        return true;
    return !canonical.isEmpty() && QFileInfo(port.systemLocation()).canonicalFilePath() == canonical;
}

} // namespace

PortPresence::PortPresence()
    : m_snapshot(std::make_unique<Snapshot>())
{
}

PortPresence::~PortPresence() = default;

// Qt lists the serial hardware with its USB description; a device it does not
// list is there only when it is a pseudo-terminal, since the platform keeps
// the files of ports without hardware behind them (/dev/ttyS3).
QString PortPresence::describe(int, const QString &device) const
{
    // Symbolic links such as /dev/serial/by-id/... lead to the listed name.
    const QString canonical = QFileInfo(device).canonicalFilePath();
    QString presence = canonical.startsWith(QStringLiteral("/dev/pts/")) ? QStringLiteral("vorhanden")
                                                                         : QStringLiteral("nicht vorhanden");
    for (const QSerialPortInfo &port : m_snapshot->listed)
        if (sameDevice(port, device, canonical)) {
            presence = port.description().isEmpty() ? QStringLiteral("vorhanden") : port.description();
            break;
        }
    return device + QStringLiteral(" (") + presence + QStringLiteral(")");
}
