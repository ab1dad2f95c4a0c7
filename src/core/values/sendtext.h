// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

namespace brennwerk {

// What "Sende Text" puts on the line: each character of the text, composed
// first (NFC, so "a" and a combining accent is the one byte of "á"), as its
// byte in Windows-1252. A text holding characters that code page lacks sends
// nothing: refusal names them, where before they went out as '?' unsaid.
struct SendText {
    std::string bytes;
    std::string refusal; // UTF-8; empty when the text can be sent
};

SendText sendText(std::u32string_view composed);

} // namespace brennwerk
