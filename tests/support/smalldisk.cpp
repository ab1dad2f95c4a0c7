// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/smalldisk.h"

#include <QDir>
#include <QFile>

namespace {

// The file with which fill() takes up the remaining room. free() removes it and files() leaves it
// out, so all three rely on this one name.
const QString filler = QStringLiteral("fueller");

} // namespace

SmallDisk::SmallDisk()
{
    // A prepared folder takes precedence over a mount. m_mounted then stays false, so the
    // destructor empties the folder but does not unmount it.
    const QString prepared = qEnvironmentVariable("BRENNWERK_SMALL_DISK");
    if (!prepared.isEmpty()) {
        m_path = prepared;
        m_ready = QDir(m_path).exists();
        // Set even when the folder exists; it has a meaning only while m_ready is false.
        m_why = QStringLiteral("BRENNWERK_SMALL_DISK names no folder");
    } else {
        m_path = m_mountPoint.path();
        m_ready = m_mounted = mountSmallDisk(m_path, m_why);
    }
    // A prepared disk may still hold files from an earlier test, which would take room from this
    // one.
    if (m_ready)
        empty();
}

SmallDisk::~SmallDisk()
{
    if (!m_ready)
        return;
    empty();
    // Must happen in the destructor's body: m_mountPoint is destroyed after it and then removes
    // the folder, which cannot go while a file system is mounted on it.
    if (m_mounted)
        unmountSmallDisk(m_path);
}

QString SmallDisk::filePath(const QString &name) const
{
    return QDir(m_path).filePath(name);
}

QString SmallDisk::placeFile(const QString &name, const QByteArray &bytes) const
{
    const QString path = filePath(name);
    QFile file(path);
    // A short write is as fatal as a failed open, so a test never goes on with half a file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("%s cannot be written on the small disk", qPrintable(path));
    return path;
}

QStringList SmallDisk::files() const
{
    QStringList names = QDir(m_path).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeAll(filler);
    return names;
}

void SmallDisk::fill() const
{
    QFile file(filePath(filler));
    // Unbuffered, so each write meets the disk at once and its count shows when the room is gone.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return;
    // Whole blocks go quickly; the single bytes after them take what a block no longer fits into.
    const QByteArray block(512, 'f');
    while (file.write(block) == block.size()) {}
    // The rest, less than a block.
    while (file.write("f", 1) == 1) {}
}

void SmallDisk::free() const
{
    QFile::remove(filePath(filler));
}

// Leaves the folder itself in place. Subfolders go with their contents, and other entries, hidden
// ones included, are removed by name.
void SmallDisk::empty() const
{
    QDir folder(m_path);
    for (const QString &name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        QDir(folder.filePath(name)).exists() ? QDir(folder.filePath(name)).removeRecursively() : folder.remove(name);
}
