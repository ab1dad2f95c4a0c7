// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/boardwindowaccess.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTest>

// Finds the visible board window and lets tests work its controls and read its lamps. Each lookup
// through boardWidget() searches the window afresh, so no pointer is kept between calls, and a
// missing window or control ends the program through qFatal. Lamp states are read from accessible
// descriptions.
BoardWindow *boardWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<BoardWindow *>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

QWidget *boardWidget(const char *name)
{
    BoardWindow *window = boardWindow();
    auto *found = window ? window->findChild<QWidget *>(name) : nullptr;
    if (!found)
        qFatal("no control %s on the board", name);
    return found;
}

void switchOnWithoutT1()
{
    auto *kept = boardControl<QCheckBox>("T1Festhalten");
    if (kept->isChecked())
        kept->click();
    auto *power = boardControl<QAbstractButton>("power");
    QVERIFY(power->isChecked());
    // The click switches off and the space key switches on again; the wait between them keeps
    // events running.
    QTest::mouseClick(power, Qt::LeftButton);
    QTest::qWait(100);
    QTest::keyClick(power, Qt::Key_Space);
    QVERIFY(power->isChecked());
}

QList<LedChange> ledChanges(const char *name, int milliseconds)
{
    QList<LedChange> changes;
    QString shown = lamp(name)->accessibleDescription();
    QElapsedTimer watched;
    watched.start();
    while (watched.elapsed() < milliseconds) {
        QTest::qWait(2);
        const QString now = lamp(name)->accessibleDescription();
        // A dimmed frame leaves the remembered state alone: an, gedimmt, aus gives one change,
        // while an, gedimmt, an gives none.
        if (now == shown || now == QLatin1String("gedimmt"))
            continue;
        shown = now;
        changes.append({now, boardWindow()->chipSeconds()});
    }
    return changes;
}

int ledByte()
{
    int value = 0;
    for (int pin = 0; pin < 8; ++pin) {
        // With led0 and led3 lit the result is 1 + 8 = 9; a dimmed lamp counts as 0.
        if (lamp(qPrintable(QStringLiteral("led%1").arg(pin)))->accessibleDescription() == QLatin1String("an"))
            value |= 1 << pin;
    }
    return value;
}
