#pragma once

#include <QString>
#include <exception>
#include <functional>

class QWidget;

// The program's message boxes; each is modal with one button "OK".
namespace messages {

// Caption "Fehler", error icon.
void fehler(QWidget *parent, const QString &text);
// Caption "Informationen", information icon.
void information(QWidget *parent, const QString &text);
// The application title as caption, no icon.
void plain(QWidget *parent, const QString &text);
// The default display for an error no handler caught: application title,
// error icon, and a full stop added where the text does not end in one.
void unhandled(QWidget *parent, const QString &text);

// Runs a handler; an error it raises ends it and is shown by unhandled().
void guarded(QWidget *parent, const std::function<void()> &handler);

} // namespace messages
