// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

// Where the program's own files lie. The folder of the executable comes first, so a
// copy unpacked anywhere keeps its files beside it; an installed copy, whose folder
// the user cannot write or which the Windows installer marked with its uninstaller,
// keeps its settings in the user's configuration folder and finds its documents in
// the system's data folders. BRENNWERK_HOME, when set, takes
// the place of the executable's folder, so tests and the demo keep their own.
// Folders end in a path separator.
namespace brennwerk::programlocations {

inline const std::string settingsFileName = "brennwerk.ini";
// Left beside the program by the Windows installer. Windows reports Program
// Files as writable to anyone who asks by attributes alone.
inline const std::string uninstallerName = "Deinstallieren.exe";

std::string settingsFile(const std::string &executableFolder);
// The device port n (1 to portnumbering::numberedPorts) reaches: the one the
// settings file names for it ("Schnittstellen", "COM<n>"), else an adapter
// under serialFolder as portnumbering.h numbers them; empty for the
// platform's own port of that number.
std::string portDevice(const std::string &settingsFile, int port, const std::string &serialFolder);
// Where documents are looked for, in this order.
std::vector<std::string> documentFolders(const std::string &executableFolder);
// The one of them where the user puts documents of their own: the user's
// data folder, where the system has such folders, else the program's folder.
std::string userDocumentFolder(const std::string &executableFolder);

// What the platform file answers.
std::string executableFolder();
bool folderWritable(const std::string &folder);
// Where the system names the serial adapters present (/dev/serial); empty
// where it names them as numbered ports itself.
std::string serialAdapterFolder();
// The user's own folder for this program's settings.
std::string userSettingsFolder();
// The user's and then the system's data folders for this program.
std::vector<std::string> dataFolders();

} // namespace brennwerk::programlocations
