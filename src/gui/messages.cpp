/*
 * Shows the modal message boxes and turns an exception from a handler into one. The public box
 * functions pass an icon and caption to one helper, whose exec() runs an event loop until the box
 * closes, so timers and signals go on meanwhile.
 */
#include "messages.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <stdexcept>

namespace messages {

namespace {

void box(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    // Set by hand, so the label does not depend on Qt's translations.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}

} // namespace

void fehler(QWidget *parent, const QString &text)
{
    box(parent, QMessageBox::Critical, QStringLiteral("Fehler"), text);
}

void information(QWidget *parent, const QString &text)
{
    box(parent, QMessageBox::Information, QStringLiteral("Informationen"), text);
}

void plain(QWidget *parent, const QString &text)
{
    box(parent, QMessageBox::NoIcon, QCoreApplication::applicationName(), text);
}

void unhandled(QWidget *parent, const QString &text)
{
    QString shown = text;
    if (!shown.isEmpty() && shown.back() > QLatin1Char('.'))
        shown += QLatin1Char('.');
    box(parent, QMessageBox::Critical, QCoreApplication::applicationName(), shown);
}

// Catches only what derives from std::exception; its text is read as UTF-8.
void guarded(QWidget *parent, const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        unhandled(parent, QString::fromUtf8(error.what()));
    }
}

} // namespace messages
