// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sim/simulatedboard.h"

#include <QString>

// The simulated board as it is kept between starts, as a chip keeps its
// memories: in the user's data folder, "flash.hex" and "eeprom.hex" (Intel
// HEX) and "platine.ini" with the factory calibration, the power switch and
// whether T1 is kept held. Each file is replaced only once its successor
// is whole.
namespace chipstore {

QString folder();

struct Kept {
    SimulatedBoard::Setup setup;
    // Why something kept could not be read, naming the file; the board
    // then starts as a new one for that part. Empty when all was well.
    QString problem;
};
Kept load();

// The switches and the setting, as the window shows them.
struct Settings {
    std::uint8_t factoryCalibration = SimulatedBoard::defaultFactoryCalibration;
    bool powered = true;
    bool buttonKeptHeld = false;
};
// Empty when saved, else one German line naming the file that was not.
QString saveMemory(const SimulatedBoard::Memory &memory);
QString saveSettings(const Settings &settings);

} // namespace chipstore
