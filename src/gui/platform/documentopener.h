// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/system/boarddocuments.h"

#include <QString>

class QWidget;

// Opens the board's documents with the system's own programs; one file per
// platform. Every failure is shown in a box over owner: a document found
// nowhere, a program that cannot be started, and, where the platform tells,
// an opener that ends with an error.
namespace documentopener {

void openPicture(QWidget *owner, brennwerk::BoardPicture picture);
void openDataSheet(QWidget *owner);

// The path of the document in the first folder that holds it. Empty when none
// does, after a box that names the file, the folders searched and the
// user's own folder for documents, which it offers to open.
QString locate(QWidget *owner, const std::string &fileName);
// Shows a folder in the system's file manager; a failure in a box over owner.
void openFolder(QWidget *owner, const QString &folder);

} // namespace documentopener
