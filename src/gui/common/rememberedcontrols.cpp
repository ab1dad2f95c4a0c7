// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/common/rememberedcontrols.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>

void RememberedControls::add(std::string key, QAbstractButton *button)
{
    // Text other than "0" or "1" leaves the button as it stands, so a damaged entry in the file
    // changes nothing on the screen.
    add(
        std::move(key), [button] { return QString::number(int(button->isChecked())); },
        [button](const QString &value) {
            if (value == QLatin1String("0") || value == QLatin1String("1"))
                button->setChecked(value == QLatin1String("1"));
        });
}

void RememberedControls::add(std::string key, QComboBox *box)
{
    add(
        std::move(key), [box] { return QString::number(box->currentIndex()); },
        [box](const QString &value) {
            bool number = false;
            const int index = value.toInt(&number);
            // With three items, "2" picks the last, while "3", "-1" and "abc" keep the present
            // choice; an index of -1 would otherwise clear the box.
            if (number && index >= 0 && index < box->count())
                box->setCurrentIndex(index);
        });
}

void RememberedControls::add(std::string key, QDoubleSpinBox *box)
{
    // Fifteen significant digits bring 0.1 back as "0.1", without the tail of its binary form.
    add(
        std::move(key), [box] { return QString::number(box->value(), 'g', 15); },
        [box](const QString &value) {
            bool number = false;
            const double read = value.toDouble(&number);
            if (number)
                box->setValue(read);
        });
}

void RememberedControls::add(std::string key, std::function<QString()> get, std::function<void(const QString &)> set)
{
    // Taken before get is moved into the entry, since the moved-from function could no longer be
    // called.
    QString kept = get();
    m_remembered.push_back({std::move(key), std::move(get), std::move(set), std::move(kept)});
}

void RememberedControls::restore()
{
    for (Remembered &one : m_remembered) {
        const QString value = programfiles::readSetting(one.key);
        if (!value.isEmpty())
            one.set(value);
        // Read back from the control, not copied from value: after a refused "abc" both sides of
        // the comparison in settings() agree, and the entry is not rewritten.
        one.kept = one.get();
    }
}

programfiles::Settings RememberedControls::settings() const
{
    programfiles::Settings settings;
    for (const Remembered &one : m_remembered) {
        if (QString value = one.get(); value != one.kept)
            settings.emplace_back(one.key, std::move(value));
    }
    return settings;
}
