// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

namespace brennwerk {

// The documents about the board that ship with the program.
enum class BoardPicture { Layout, Circuit };

std::string pictureFileName(BoardPicture picture);
inline const std::string dataSheetFileName = "chipblatt.pdf";

// The command line that opens a picture in the Windows paint program.
// folder ends in a path separator. The two pictures differ in the number of
// blanks after the program name as well as in the file.
std::string paintCommandLine(BoardPicture picture, const std::string &folder);

// What the user reads when a document lies in none of the folders: what was
// looked for and where, and where the user's own copy of it belongs (UTF-8).
std::string missingDocumentText(const std::string &fileName, const std::vector<std::string> &folders,
                                const std::string &userFolder);

} // namespace brennwerk
