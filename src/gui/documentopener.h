#pragma once

#include "boarddocuments.h"

#include <QString>

class QWidget;

// Opens the board's documents with the system's own programs; one file per
// platform. folder is where the documents lie, ending in a path separator.
namespace documentopener {

// Starts the viewer for a picture; gives a program start result (programstart.h).
int openPicture(brennwerk::BoardPicture picture, const QString &folder);

// Hands the data sheet to the system; whether that worked is not reported.
void openDataSheet(QWidget *owner, const QString &folder);

} // namespace documentopener
