// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

namespace brennwerk {

// Text from a file as a message shows it: a NUL would end the message there
// and other control bytes garble it, so each appears as \xNN.
std::string shownText(std::string_view text);

} // namespace brennwerk
