// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <string>

class QWidget;

// The program's own files: the settings file and the board's documents, found
// as programlocations.h describes.
namespace programfiles {

QString settingsFile();
// Where documents are looked for, in order; each ends in a path separator.
QStringList documentFolders();
// Among them the one for the user's own copies.
QString userDocumentFolder();

// "brennwerk.ini": section "Einstellungen", key "com": the port number, 1
// where the file, the key or a number is missing; and the value as it
// stands when it is there but no number ("com=abc"), else empty.
struct PortSetting {
    int portNr = 1;
    QString unreadable;
};
PortSetting readPortSetting();
// A file that cannot be written is reported to the user in a box over parent.
void writePortNr(QWidget *parent, int portNr);
// "Einstellungen", key "schnell": 1 asks for the upload at the line's own
// pace; anything else, or no key, for the fixed pace.
bool readSchnell();
// The device port n reaches by "Schnittstellen"/"COM<n>" and the adapters
// present; empty for the platform's own name of the port.
std::string portDevice(int port);

} // namespace programfiles
