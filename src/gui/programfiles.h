#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The program's own files: the settings file and the board's documents, found
// as programlocations.h describes.
namespace programfiles {

QString settingsFile();
// Where documents are looked for, in order; each ends in a path separator.
QStringList documentFolders();

// "brennwerk.ini": section "Einstellungen", key "com".
int readPortNr();
// A file that cannot be written is reported to the user in a box over parent.
void writePortNr(QWidget *parent, int portNr);
// The device of port n: "Schnittstellen"/"COM<n>", else /dev/ttyS<n-1>.
QString portDevice(int port);

} // namespace programfiles
