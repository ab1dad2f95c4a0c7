// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

namespace brennwerk {

// The arguments after the program's name, in UTF-8 as the program's texts and
// file names are; on Windows taken from the UTF-16 command line, which holds
// names the ANSI code page cannot.
std::vector<std::string> commandArguments(int argc, char **argv);

} // namespace brennwerk
