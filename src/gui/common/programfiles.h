// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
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

// Settings under "Einstellungen" besides the port, by key.
using Settings = std::vector<std::pair<std::string, QString>>;

// "brennwerk.ini": section "Einstellungen", key "com".
int readPortNr();
// With the other settings, in one write. A file that cannot be written is
// reported to the user in a box over parent.
void writePortNr(QWidget *parent, int portNr, const Settings &others = {});
// A setting under "Einstellungen"; empty when the file holds none.
QString readSetting(const std::string &key);
// Writes the settings at once; false when the file cannot be written (or read).
bool writeSettings(const Settings &settings);
// "Einstellungen", key "schnell": 1 asks for the upload at the line's own
// pace; anything else, or no key, for the fixed pace.
bool readSchnell();
// The device port n reaches by "Schnittstellen"/"COM<n>" and the adapters
// present; empty for the platform's own name of the port.
std::string portDevice(int port);

} // namespace programfiles
