// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

// What a message box showed before the test closed it.
struct ShownBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Processes events until condition holds or the deadline passes.
inline bool waitUntil(const std::function<bool()> &condition, int milliseconds = 10000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

// The message box on screen, if any: the active modal one first, else one
// that has just been shown and is not yet the active one.
inline QMessageBox *shownMessageBox()
{
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); box && box->isVisible())
        return box;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// Closes the box or dialog on screen as a user would: OK on a message box,
// Cancel on any other dialog. Its text or, for a dialog, its title; empty
// when none is open.
inline QString closeShownDialog()
{
    QWidget *shown = QApplication::activeModalWidget();
    if (auto *box = qobject_cast<QMessageBox *>(shown)) {
        QString text = box->text();
        box->buttons().constFirst()->click();
        return text;
    }
    if (auto *dialog = qobject_cast<QDialog *>(shown)) {
        QString title = dialog->windowTitle();
        dialog->reject();
        return title;
    }
    return {};
}

// Runs action; every message box it opens, also one that opens without
// waiting as the action ends, is recorded and closed with its first
// button, as a user who reads it and clicks OK.
inline QList<ShownBox> closingMessageBoxes(const std::function<void()> &action)
{
    QList<ShownBox> shown;
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&shown] {
        QMessageBox *box = shownMessageBox();
        if (!box)
            return;
        ShownBox record{box->windowTitle(), box->text(), box->icon(), {}};
        for (QAbstractButton *button : box->buttons())
            record.buttons << button->text();
        shown << record;
        box->buttons().constFirst()->click();
    });
    watcher.start();
    action();
    waitUntil([] { return !shownMessageBox(); }, 2000);
    watcher.stop();
    return shown;
}
