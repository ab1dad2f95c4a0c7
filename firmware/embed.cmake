# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Writes the bytes of INPUT as the C++ array behind bootloaderimage.h.
file(READ ${INPUT} content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
file(WRITE ${OUTPUT}
"#include \"bootloaderimage.h\"\n\nconst std::vector<std::uint8_t> &bootloaderImage()\n{\n    static const std::vector<std::uint8_t> bytes{${bytes}};\n    return bytes;\n}\n")
