#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The bytes of a file; none when it cannot be read, which the comparison that follows shows.
inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
