// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <functional>

class QWidget;

// The program's message boxes; each is modal with one button "OK". A box
// the user's own action opens waits for its OK; a box that reports what
// happened on the line (Wait::No) opens and returns at once.
namespace messages {

enum class Wait { ForOk, No };

// Caption "Fehler", error icon.
void fehler(QWidget *parent, const QString &text, Wait wait = Wait::ForOk);
// Caption "Informationen", information icon.
void information(QWidget *parent, const QString &text, Wait wait = Wait::ForOk);
// The application title as caption, no icon.
void plain(QWidget *parent, const QString &text);
// The default display for an error no handler caught: application title,
// error icon, and a full stop added where the text does not end in one.
void unhandled(QWidget *parent, const QString &text, Wait wait = Wait::ForOk);

// A save that failed: the heading, why (naming the file), and what is true
// now and what to do next.
QString saveFailureText(const QString &heading, const std::exception &error);

// Runs a handler; an error it raises ends it and is shown by unhandled().
void guarded(QWidget *parent, const std::function<void()> &handler);

// Connects a control's signal to a handler of receiver that runs guarded.
template <typename Sender, typename Signal, typename Receiver>
void connectGuarded(Sender *sender, Signal signal, Receiver *receiver, void (Receiver::*handler)(), QWidget *parent)
{
    QObject::connect(sender, signal, receiver,
                     [receiver, handler, parent] { guarded(parent, [receiver, handler] { (receiver->*handler)(); }); });
}

} // namespace messages
