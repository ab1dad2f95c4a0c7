// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/console.h"

#include <iostream>
#include <list>
#include <string>

#include <windows.h>

namespace {

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// The length of text without a UTF-8 sequence that is cut off at its end.
std::size_t wholeCharacters(const std::string &text)
{
    auto continuation = [&text](std::size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
    std::size_t lead = text.size();
    while (lead > 0 && text.size() - lead < 4 && continuation(lead - 1))
        --lead;
    if (lead == 0)
        return text.size();
    --lead;
    const auto first = static_cast<unsigned char>(text[lead]);
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    return lead + length <= text.size() ? text.size() : lead;
}

// Takes a stream's UTF-8 text and writes it to a console as UTF-16, which a
// console shows whatever its code page; a line ends in CR LF there. Output
// to a pipe or a file stays UTF-8.
class ConsoleBuffer : public std::streambuf {
public:
    ConsoleBuffer(std::ostream &stream, HANDLE console)
        : m_stream(stream)
        , m_console(console)
        , m_previous(stream.rdbuf(this))
    {
    }
    ~ConsoleBuffer() override
    {
        sync();
        m_stream.rdbuf(m_previous);
    }
    ConsoleBuffer(const ConsoleBuffer &) = delete;
    ConsoleBuffer &operator=(const ConsoleBuffer &) = delete;

protected:
    int overflow(int c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        m_pending.push_back(traits_type::to_char_type(c));
        return c;
    }

    std::streamsize xsputn(const char *text, std::streamsize count) override
    {
        m_pending.append(text, static_cast<std::size_t>(count));
        return count;
    }

    int sync() override
    {
        // A sequence cut off at the end waits for its rest.
        const std::size_t whole = wholeCharacters(m_pending);
        if (whole == 0)
            return 0;
        const int size = MultiByteToWideChar(CP_UTF8, 0, m_pending.data(), static_cast<int>(whole), nullptr, 0);
        std::wstring converted(static_cast<std::size_t>(size), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, m_pending.data(), static_cast<int>(whole), converted.data(), size);
        m_pending.erase(0, whole);
        std::wstring wide;
        for (const wchar_t c : converted) {
            if (c == L'\n')
                wide += L'\r';
            wide += c;
        }
        DWORD written = 0;
        return WriteConsoleW(m_console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) ? 0 : -1;
    }

private:
    std::ostream &m_stream;
    HANDLE m_console;
    std::streambuf *m_previous;
    std::string m_pending;
};

void toConsole(std::ostream &stream, DWORD standardHandle)
{
    const HANDLE handle = GetStdHandle(standardHandle);
    if (!isConsole(handle))
        return;
    // Lives until the program ends and then hands the stream back.
    static std::list<ConsoleBuffer> buffers;
    buffers.emplace_back(stream, handle);
}

// A program of the window starts without standard handles; from a console
// its answers go to that console.
void attachParentConsole()
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output != nullptr && output != INVALID_HANDLE_VALUE)
        return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        return;
    SetStdHandle(STD_OUTPUT_HANDLE, console);
    SetStdHandle(STD_ERROR_HANDLE, console);
}

} // namespace

bool standardErrorIsTerminal()
{
    // _isatty() also holds for NUL and a printer; only a console shows the
    // rewritten line.
    return isConsole(GetStdHandle(STD_ERROR_HANDLE));
}

void prepareConsole()
{
    attachParentConsole();
    toConsole(std::cout, STD_OUTPUT_HANDLE);
    toConsole(std::cerr, STD_ERROR_HANDLE);
}
