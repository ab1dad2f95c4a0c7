// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace brennwerk {

// Who reads the advice: the window names its own controls, the command line
// its own call.
enum class AdviceReader { Window, CommandLine };

// The next step when the bootloader did not answer the greeting as ready
// ("Keine/Falsche Antwort vom Bootloader!"), as the handbook gives it: most
// often the board was switched on without T1 held, then the port, the cable.
std::string greetingAdvice(AdviceReader reader);

// The next step when the port of an upload did not open: its reason says
// what stands in the way, the handbook what to do about each.
std::string portFailureAdvice(AdviceReader reader);

} // namespace brennwerk
