// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/widetext_win.h"

#include <windows.h>

namespace brennwerk {

namespace {

// Converts text between UTF-8, UTF-16 and the ANSI code page. Two helpers, toWide and fromWide, do
// the work for a given code page, each calling the system twice: once without a buffer for the
// length, once to fill a string of that length. The public functions choose page and flags; ANSI
// text reaches UTF-8 by way of UTF-16.
std::wstring toWide(UINT codePage, const std::string &text)
{
    // Passing the size instead of -1 keeps a terminator out of the count and lets NULs inside the
    // text through.
    const int length = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// lpUsedDefaultChar must be null for UTF-8.
std::string fromWide(UINT codePage, DWORD flags, const std::wstring &wide, BOOL *replaced)
{
    const int size = WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr,
                        replaced);
    return text;
}

} // namespace

std::wstring wideText(const std::string &utf8)
{
    return toWide(CP_UTF8, utf8);
}

std::string utf8Text(const std::wstring &wide)
{
    return fromWide(CP_UTF8, 0, wide, nullptr);
}

std::string utf8FromAnsi(const std::string &ansi)
{
    return utf8Text(toWide(CP_ACP, ansi));
}

std::string ansiText(const std::wstring &wide, bool *spelled)
{
    BOOL replaced = FALSE;
    // Without WC_NO_BEST_FIT_CHARS the system would put in similar-looking characters and not
    // report them as replaced.
    std::string ansi = fromWide(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, &replaced);
    if (spelled)
        *spelled = !replaced;
    return ansi;
}

} // namespace brennwerk
