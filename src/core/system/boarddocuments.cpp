// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/boarddocuments.h"

namespace brennwerk {

// Builds the file names, the paint command line and the message about a missing document from the
// arguments alone, without looking at the disk.
std::string pictureFileName(BoardPicture picture)
{
    return picture == BoardPicture::Layout ? "bestueckbild.jpg" : "verdrahtbild.jpg";
}

std::string paintCommandLine(BoardPicture picture, const std::string &folder)
{
    const std::string blanks = picture == BoardPicture::Layout ? " " : "  ";
    return "mspaint.exe" + blanks + '"' + folder + pictureFileName(picture) + '"';
}

std::string missingDocumentText(const std::string &fileName, const std::vector<std::string> &folders,
                                const std::string &userFolder)
{
    std::string text = "Die Datei " + fileName + " wurde nicht gefunden. Gesucht in:";
    for (const std::string &folder : folders)
        text += "\n" + folder;
    return text
        + "\n\nDiese Kopie von Brennwerk hat die Unterlage nicht dabei. Die Datei unter genau diesem Namen, etwa "
          "die Fassung der Schule, in den eigenen Ordner für die Unterlagen legen:\n"
        + userFolder + "\n„Ordner öffnen“ zeigt ihn und legt ihn an, wo er fehlt.";
}

} // namespace brennwerk
