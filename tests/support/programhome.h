// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

// A folder of its own for the program's settings file, named to the program
// by BRENNWERK_HOME and removed with this object.
class ProgramHome {
public:
    ProgramHome() { qputenv("BRENNWERK_HOME", m_folder.path().toUtf8()); }
    QString path() const { return m_folder.path(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
};
