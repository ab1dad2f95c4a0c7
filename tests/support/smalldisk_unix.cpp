// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/smalldisk.h"

#include <QProcess>

#include <unistd.h>

// Mounts and unmounts by running the system's mount and umount commands. Without root as the
// effective user nothing is started. A mount that does not finish within 10 seconds or exits with
// a code other than 0 gives false, with its error output in why.
bool mountSmallDisk(const QString &folder, QString &why)
{
    if (::geteuid() != 0) {
        why = QStringLiteral("a full disk takes a tmpfs of its own, which only root may mount");
        return false;
    }
    QProcess mount;
    mount.start(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64k,mode=0777", "tmpfs", folder});
    if (!mount.waitForFinished(10000) || mount.exitCode() != 0) {
        why = QStringLiteral("mount -t tmpfs failed: ")
            + QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

void unmountSmallDisk(const QString &folder)
{
    // execute() returns only after umount has ended, so the caller can remove the folder next.
    QProcess::execute(QStringLiteral("umount"), {folder});
}
