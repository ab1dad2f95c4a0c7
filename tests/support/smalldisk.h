// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A file system of 64 KiB of its own for the life of the test, so a save
// meets a full disk as it does on a full USB stick: on Linux a tmpfs mounted
// here, which takes root (as in CI); under Wine the small disk that
// scripts/wine-tests.sh mounts and names in BRENNWERK_SMALL_DISK. Without
// either, ready() is false and why() says why.
class SmallDisk {
public:
    SmallDisk();
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool ready() const { return m_ready; }
    QString why() const { return m_why; }
    QString path() const { return m_path; }
    QString filePath(const QString &name) const;
    // Writes a file of the user's that a save is to replace; its path.
    QString placeFile(const QString &name, const QByteArray &bytes) const;
    // The files on it, the filler left out.
    QStringList files() const;

    // Takes the room that is left with a file of its own, so the next write
    // finds the disk full; free() gives it back.
    void fill() const;
    void free() const;

private:
    void empty() const;

    QTemporaryDir m_mountPoint;
    QString m_path;
    bool m_ready = false;
    bool m_mounted = false;
    QString m_why;
};

// The platform's part: mounts and unmounts a small disk at folder; false
// with the reason when it cannot.
bool mountSmallDisk(const QString &folder, QString &why);
void unmountSmallDisk(const QString &folder);
