// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/common/messages.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <stdexcept>

namespace messages {

namespace {

// exec() waits in an event loop of its own, while open() returns with the box still showing. The
// box is therefore made on the heap and deletes itself when closed.
void box(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text, Wait wait)
{
    auto *box = new QMessageBox(icon, caption, text, QMessageBox::Ok, parent);
    // Set by hand, so that the label does not depend on a translation being loaded.
    box->button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (wait == Wait::ForOk) {
        box->exec();
        return;
    }
    box->open();
}

} // namespace

void fehler(QWidget *parent, const QString &text, Wait wait)
{
    box(parent, QMessageBox::Critical, QStringLiteral("Fehler"), text, wait);
}

void information(QWidget *parent, const QString &text, Wait wait)
{
    box(parent, QMessageBox::Information, QStringLiteral("Informationen"), text, wait);
}

void plain(QWidget *parent, const QString &text)
{
    box(parent, QMessageBox::NoIcon, QCoreApplication::applicationName(), text, Wait::ForOk);
}

void unhandled(QWidget *parent, const QString &text, Wait wait)
{
    QString shown = text;
    // The test for empty text must come first, as back() needs at least one character.
    if (!shown.isEmpty() && shown.back() > QLatin1Char('.'))
        shown += QLatin1Char('.');
    box(parent, QMessageBox::Critical, QCoreApplication::applicationName(), shown, wait);
}

// The text promises that an earlier file is unchanged, so it fits only a save that replaces the
// file as a whole.
QString saveFailureText(const QString &heading, const std::exception &error)
{
    return heading + QStringLiteral("\n\n") + QString::fromUtf8(error.what())
        + QStringLiteral("\n\nEine frühere Datei dieses Namens ist unverändert, und was gespeichert werden sollte, "
                         "ist noch da: Platz schaffen oder einen anderen Ort wählen und noch einmal speichern.");
}

// Keeps an exception from leaving a slot, which Qt's event loop does not support. What the handler
// did before the error stays done, and the rest is skipped. Only types derived from std::exception
// are caught.
void guarded(QWidget *parent, const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        unhandled(parent, QString::fromUtf8(error.what()));
    }
}

} // namespace messages
