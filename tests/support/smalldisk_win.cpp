// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/smalldisk.h"

// Refuses every mount and gives the reason, so the unmounting counterpart has nothing to undo.
bool mountSmallDisk(const QString &, QString &why)
{
    why = QStringLiteral("Windows mounts no small disk here; scripts/wine-tests.sh names one in BRENNWERK_SMALL_DISK");
    return false;
}

void unmountSmallDisk(const QString &)
{
}
