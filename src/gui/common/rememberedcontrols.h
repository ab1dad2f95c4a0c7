// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/common/programfiles.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QComboBox;
class QDoubleSpinBox;

// What the window keeps from one start to the next besides the port, each
// under a key of its own in "Einstellungen" of the settings file.
class RememberedControls {
public:
    // A check box or a checkable button: 1 or 0.
    void add(std::string key, QAbstractButton *button);
    // The index of the item chosen.
    void add(std::string key, QComboBox *box);
    // The number, with a decimal point.
    void add(std::string key, QDoubleSpinBox *box);
    // Anything else as a text: a setter that ignores what it cannot use.
    void add(std::string key, std::function<QString()> get, std::function<void(const QString &)> set);

    // Each from the settings file, where it holds a value for it.
    void restore();
    // Those changed since the window first stood as the file left it: a
    // file the user keeps gains no line it does not need, and a value the
    // window could not use stays there as it was, not put right silently.
    programfiles::Settings settings() const;

private:
    struct Remembered {
        std::string key;
        std::function<QString()> get;
        std::function<void(const QString &)> set;
        // As the window first stood, after restore() where it ran.
        QString kept;
    };
    std::vector<Remembered> m_remembered;
};
