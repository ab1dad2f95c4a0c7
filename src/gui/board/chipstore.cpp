// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/board/chipstore.h"

#include "core/hex/heximage.h"
#include "core/system/inifile.h"
#include "core/values/intconv.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <exception>

namespace chipstore {

namespace {

const QString flashFile = QStringLiteral("flash.hex");
const QString eepromFile = QStringLiteral("eeprom.hex");
const QString settingsFile = QStringLiteral("platine.ini");
const std::string section = "Platine";
// Records start at multiples of 16, so a memory's text has the same record boundaries at each
// save.
constexpr std::size_t bytesPerRecord = 16;

QString pathOf(const QString &name)
{
    return QDir(folder()).filePath(name);
}

QString shown(const QString &name)
{
    return QDir::toNativeSeparators(pathOf(name));
}

// The image as data records, erased ones left out, and the end record.
QByteArray hexText(const std::vector<std::uint8_t> &bytes)
{
    QByteArray text;
    // An image of 40 bytes gives records at 0, 16 and 32; std::min cuts the last one to 40 - 32 =
    // 8 bytes, so that the copy never runs past the end.
    for (std::size_t address = 0; address < bytes.size(); address += bytesPerRecord) {
        const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(address);
        const std::vector<std::uint8_t> record(
            first, first + static_cast<std::ptrdiff_t>(std::min(bytesPerRecord, bytes.size() - address)));
        // One byte other than 0xFF keeps the whole record, its 0xFF bytes included. A fully erased
        // memory therefore becomes the end record alone.
        if (std::all_of(record.begin(), record.end(), [](std::uint8_t byte) { return byte == 0xFF; }))
            continue;
        // The record's address field has 16 bits, so this form holds an image of at most 65536
        // bytes.
        text += QByteArray::fromStdString(brennwerk::hexRecord(0x00, static_cast<std::uint16_t>(address), record))
            + "\r\n";
    }
    return text + QByteArray::fromStdString(brennwerk::hexRecord(0x01, 0, {})) + "\r\n";
}

QString writeWhole(const QString &name, const QByteArray &content)
{
    // mkpath also succeeds when the folder is already there, so each save may call it.
    if (!QDir().mkpath(folder()))
        return QStringLiteral("Der Ordner %1 für die simulierte Platine lässt sich nicht anlegen.")
            .arg(QDir::toNativeSeparators(folder()));
    // QSaveFile writes to a temporary file and puts it in place of the old one in commit(). If
    // open, write or commit fails, the old file stays as it was and errorString() tells why; a
    // short write counts as a failure too.
    QSaveFile file(pathOf(name));
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return {};
    return QStringLiteral("%1 lässt sich nicht speichern: %2").arg(shown(name), file.errorString());
}

// A file not there yet reads as an erased memory.
std::vector<std::uint8_t> readImage(const QString &name, std::size_t size, QString &problem)
{
    // A first start is no problem to report, so this case leaves the problem text alone.
    if (!QFile::exists(pathOf(name)))
        return std::vector<std::uint8_t>(size, 0xFF);
    try {
        return brennwerk::readHexImage(pathOf(name).toStdString(), size);
    } catch (const std::exception &error) {
        // Appended and ended with a space, because load() collects the troubles of both memories
        // and of the settings in one text.
        problem
            += QStringLiteral("%1 lässt sich nicht lesen (%2); die Platine beginnt dort mit einem gelöschten Chip. ")
                   .arg(shown(name), QString::fromStdString(error.what()));
        return std::vector<std::uint8_t>(size, 0xFF);
    }
}

// A missing key becomes empty text and so takes the same way through strToIntDef as a value that
// is no number, with the fallback at hand.
int setting(const brennwerk::IniFile &file, const std::string &key, int fallback)
{
    return brennwerk::strToIntDef(file.value(section, key).value_or(""), fallback);
}

} // namespace

// Qt builds this location from the application's organisation and program names, so they must be
// set before the first call; a change of either moves the folder.
QString folder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("simulierte-platine"));
}

Kept load()
{
    Kept kept;
    SimulatedBoard::Setup &setup = kept.setup;
    // The erased memory serves for its sizes here: each image is read to exactly the length of the
    // chip's own memory.
    const SimulatedBoard::Memory erased = SimulatedBoard::erasedMemory();
    setup.memory.flash = readImage(flashFile, erased.flash.size(), kept.problem);
    setup.memory.eeprom = readImage(eepromFile, erased.eeprom.size(), kept.problem);
    const auto settings = brennwerk::readIniFile(pathOf(settingsFile).toStdString());
    // Memories read above stay in the result; only calibration, power and T1 keep the defaults of
    // Setup.
    if (!settings) {
        kept.problem += QStringLiteral("%1 lässt sich nicht lesen.").arg(shown(settingsFile));
        return kept;
    }
    // A new board comes switched on with T1 held, so that its bootloader answers the first upload.
    const int calibration = setting(*settings, "werkskalibrierung", SimulatedBoard::defaultFactoryCalibration);
    // The range is tested on the int, before the cast could wrap it: 256 would turn into 0. A
    // value outside 0 to 127, such as 200, gives the default and not the nearest limit.
    setup.factoryCalibration = static_cast<std::uint8_t>(
        calibration >= 0 && calibration <= 127 ? calibration : SimulatedBoard::defaultFactoryCalibration);
    setup.powered = setting(*settings, "eingeschaltet", 1) != 0;
    setup.buttonHeld = setting(*settings, "t1festhalten", 1) != 0;
    return kept;
}

QString saveMemory(const SimulatedBoard::Memory &memory)
{
    // The EEPROM is written only after the flash was saved, so that at most one message comes
    // back. If the second write fails, the new flash stays beside the old EEPROM.
    const QString flash = writeWhole(flashFile, hexText(memory.flash));
    return flash.isEmpty() ? writeWhole(eepromFile, hexText(memory.eeprom)) : flash;
}

QString saveSettings(const Settings &settings)
{
    // A file that exists but cannot be read is not overwritten: that would lose it.
    auto file = brennwerk::readIniFile(pathOf(settingsFile).toStdString());
    if (!file)
        return QStringLiteral("%1 lässt sich nicht lesen und wird nicht überschrieben.").arg(shown(settingsFile));
    // The values are set in the file as just read, not in a fresh one. The calibration goes
    // through std::to_string as a number, so 85 is stored as "85"; load() takes any number but 0
    // as on.
    file->setValue(section, "werkskalibrierung", std::to_string(settings.factoryCalibration));
    file->setValue(section, "eingeschaltet", settings.powered ? "1" : "0");
    file->setValue(section, "t1festhalten", settings.buttonKeptHeld ? "1" : "0");
    return writeWhole(settingsFile, QByteArray::fromStdString(file->text()));
}

} // namespace chipstore
