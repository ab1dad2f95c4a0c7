#pragma once

#include <QString>
#include <string>

// Files that belong to the program live in the folder of the executable.
// BRENNWERK_HOME names another folder, so tests and the demo keep their own.
namespace programfiles {

// The folder, ending in a path separator.
QString folder();
QString path(const QString &fileName);

// "brennwerk.ini": section "Einstellungen", key "com".
int readPortNr();
void writePortNr(int portNr);
// The device of port n from "Schnittstellen"/"COM<n>"; empty for the
// platform's own name of the port.
std::string portDevice(int port);

} // namespace programfiles
