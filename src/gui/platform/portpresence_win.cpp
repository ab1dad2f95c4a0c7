// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/platform/portpresence.h"

#include <QSet>

#include <windows.h>

// The system lists the COM ports that are there, adapters included, under
// HARDWARE\DEVICEMAP\SERIALCOMM: a value per port whose data is its name.
struct PortPresence::Snapshot {
    QSet<QString> present;
};

namespace {

QSet<QString> presentPorts()
{
    QSet<QString> present;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return present;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD nameLength = 256;
        wchar_t data[64];
        DWORD dataBytes = sizeof data;
        DWORD type = 0;
        const LONG result
            = RegEnumValueW(key, index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE *>(data), &dataBytes);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS || type != REG_SZ)
            continue;
        const auto characters = static_cast<qsizetype>(dataBytes / sizeof(wchar_t));
        present.insert(QString::fromWCharArray(data, characters).section(QChar(u'\0'), 0, 0).toUpper());
    }
    RegCloseKey(key);
    return present;
}

} // namespace

PortPresence::PortPresence()
    : m_snapshot(std::make_unique<Snapshot>(Snapshot{presentPorts()}))
{
}

PortPresence::~PortPresence() = default;

// A number leads to the COM port of the same name unless the settings name
// another one, which is then shown.
QString PortPresence::describe(int port, const QString &device) const
{
    const QString presence = m_snapshot->present.contains(device.toUpper()) ? QStringLiteral("vorhanden")
                                                                            : QStringLiteral("nicht vorhanden");
    return device.compare(QStringLiteral("COM%1").arg(port), Qt::CaseInsensitive) == 0
        ? presence
        : device + QStringLiteral(" (") + presence + QStringLiteral(")");
}
