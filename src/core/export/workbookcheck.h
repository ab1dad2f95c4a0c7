// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace brennwerk {

// Reads the written workbook at path back: its central directory, every part
// to its end, so that each part's checksum and size are checked, and each XML
// part up to the end tag of its root element, since the library packs a part
// cut short in its temporary file with a checksum that fits the cut. Raises
// std::runtime_error naming the file (`named`, the file the user chose; the
// path where empty) when it does not read back whole; the file stays as it is.
void verifyWorkbook(const std::string &path, const std::string &named = {});

} // namespace brennwerk
