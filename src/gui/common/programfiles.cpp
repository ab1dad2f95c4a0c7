// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/common/programfiles.h"

#include "core/system/inifile.h"
#include "core/system/programlocations.h"
#include "core/values/intconv.h"
#include "gui/common/messages.h"

#include <QDir>

namespace programfiles {

namespace {

namespace locations = brennwerk::programlocations;

const std::string settingsSection = "Einstellungen";

// Worked out anew at each call, so that reading and writing go by the same rule.
std::string settingsPath()
{
    return locations::settingsFile(locations::executableFolder());
}

// A file that cannot be read reads as an empty one.
std::optional<std::string> setting(const std::string &section, const std::string &key)
{
    // Callers cannot tell an unreadable file from a missing key: both come back as nullopt.
    const std::optional<brennwerk::IniFile> file = brennwerk::readIniFile(settingsPath());
    return file ? file->value(section, key) : std::nullopt;
}

} // namespace

QString settingsFile()
{
    return QString::fromStdString(settingsPath());
}

QStringList documentFolders()
{
    QStringList folders;
    for (const std::string &folder : locations::documentFolders(locations::executableFolder()))
        folders << QString::fromStdString(folder);
    return folders;
}

QString userDocumentFolder()
{
    return QString::fromStdString(locations::userDocumentFolder(locations::executableFolder()));
}

// A number such as "3" goes into portNr. Text such as "abc" goes into unreadable, so that the
// caller can name it, while portNr keeps its initial value.
PortSetting readPortSetting()
{
    const std::string stored = setting(settingsSection, "com").value_or("");
    PortSetting read;
    try {
        read.portNr = brennwerk::strToInt(stored);
    } catch (const brennwerk::ConversionError &) {
        // A missing entry or one of spaces and tabs alone counts as not set and leaves unreadable
        // empty.
        if (stored.find_first_not_of(" \t") != std::string::npos)
            read.unreadable = QString::fromStdString(stored);
    }
    return read;
}

bool readSchnell()
{
    // Only the number 1 switches it on; a missing entry, or another number such as 2, reads as
    // off.
    return brennwerk::strToIntDef(setting(settingsSection, "schnell").value_or(""), 0) == 1;
}

QString readSetting(const std::string &key)
{
    // A missing entry and an empty one look the same to the caller.
    return QString::fromStdString(setting(settingsSection, key).value_or(""));
}

// Returns an empty string on success, else the reason. All pairs go into one write, in the order
// given.
std::string writeSettings(const Settings &settings)
{
    const std::string path = settingsPath();
    // A file that exists but cannot be read is not overwritten: that would lose it.
    std::optional<brennwerk::IniFile> file = brennwerk::readIniFile(path);
    if (!file)
        return "Die Datei ist nicht lesbar.";
    const std::string before = file->text();
    for (const auto &[key, value] : settings)
        file->setValue(settingsSection, key, value.toStdString());
    // Unchanged settings are not written, so a folder without write permission causes no error
    // when there is nothing to save.
    return file->text() == before ? std::string() : brennwerk::writeIniFile(path, *file);
}

// Saves the port together with the other settings in a single write. Without a portNr the entry
// "com" is not touched, so the stored port remains.
void writePortNr(QWidget *parent, std::optional<int> portNr, const Settings &others)
{
    Settings settings;
    if (portNr)
        settings.emplace_back("com", QString::number(*portNr));
    settings.insert(settings.end(), others.begin(), others.end());
    const std::string failure = writeSettings(settings);
    if (failure.empty())
        return;
    // Waits for the user's OK, as no Wait is passed, and returns normally; the caller does not
    // learn of the failure.
    messages::fehler(parent,
                     QStringLiteral("Die Einstellungen können nicht in %1 gespeichert werden; "
                                    "die gewählte Schnittstelle geht verloren.\n\n%2")
                         .arg(QDir::toNativeSeparators(settingsFile()), QString::fromStdString(failure)));
}

std::string portDevice(int port)
{
    // The lookup gets the path of the same settings file that writeSettings() writes.
    return locations::portDevice(settingsPath(), port, locations::serialAdapterFolder());
}

} // namespace programfiles
