// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

// The program's own files: the settings file and the board's documents, found
// as programlocations.h describes.
namespace programfiles {

QString settingsFile();
// Where documents are looked for, in order; each ends in a path separator.
QStringList documentFolders();
// Among them the one for the user's own copies.
QString userDocumentFolder();

// Settings under "Einstellungen" besides the port, by key.
using Settings = std::vector<std::pair<std::string, QString>>;

// "brennwerk.ini": section "Einstellungen", key "com": the port number, 1
// where the file, the key or a number is missing; and the value as it
// stands when it is there but no number ("com=abc"), else empty.
struct PortSetting {
    int portNr = 1;
    QString unreadable;
};
PortSetting readPortSetting();
// With the other settings, in one write; no port leaves "com" as it stands.
// A file that cannot be written is reported to the user in a box over parent.
void writePortNr(QWidget *parent, std::optional<int> portNr, const Settings &others = {});
// A setting under "Einstellungen"; empty when the file holds none.
QString readSetting(const std::string &key);
// Writes the settings at once; why it failed, empty when it did not (a file
// that cannot be read is not written).
std::string writeSettings(const Settings &settings);
// "Einstellungen", key "schnell": 1 asks for the upload at the line's own
// pace; anything else, or no key, for the fixed pace.
bool readSchnell();
// The device port n reaches by "Schnittstellen"/"COM<n>" and the adapters
// present; empty for the platform's own name of the port.
std::string portDevice(int port);

} // namespace programfiles
