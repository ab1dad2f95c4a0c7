// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "instance/instancemanager.h"

#include "core/system/commandline.h"
#include "core/system/systemerror_win.h"
#include "core/system/widetext_win.h"
#include "instance/handoff.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <windows.h>

namespace InstanceManager {

namespace {

constexpr const char *instanceWindowClass = "TInstanceManager";
constexpr const char *instanceWindowTitle = "brennwerk";
constexpr const char *instanceMutexName = "brennwerk";

HWND InstanceWindow = nullptr;

// A sender names its hand-off in dwData (its process and the time, so that a
// later process of the same number makes another name); a semaphore of that
// name holds one token while the hand-off is open, and whoever of the two
// takes it decides. The running copy takes it to load the file; a sender that
// gave up takes it back, and its message, should it arrive later, is dropped.
// A sender that names none (dwData 0) is always taken.
std::string handOffTokenName(ULONG_PTR sender)
{
    return "brennwerk.handoff." + std::to_string(sender);
}

bool takeHandOffToken(ULONG_PTR sender)
{
    if (sender == 0)
        return true;
    const HANDLE token = OpenSemaphoreA(SYNCHRONIZE, FALSE, handOffTokenName(sender).c_str());
    if (token == nullptr)
        return false;
    const bool taken = WaitForSingleObject(token, 0) == WAIT_OBJECT_0;
    CloseHandle(token);
    return taken;
}

// What one of the system's path calls (input, output, output size) makes of
// path; std::nullopt where it fails.
std::optional<std::wstring> systemPathCall(DWORD (*call)(LPCWSTR, LPWSTR, DWORD), const std::wstring &path)
{
    std::wstring result(call(path.c_str(), nullptr, 0), L'\0');
    const DWORD length = result.empty() ? 0 : call(path.c_str(), result.data(), static_cast<DWORD>(result.size()));
    if (length == 0 || length >= result.size())
        return std::nullopt;
    result.resize(length);
    return result;
}

// A path sent by its short name under the name the user sees; anything else as it came.
std::string longPath(const std::string &path)
{
    const std::optional<std::wstring> full = systemPathCall(GetLongPathNameW, brennwerk::wideText(path));
    return full ? brennwerk::utf8Text(*full) : path;
}

LRESULT CALLBACK InstanceWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COPYDATA)
        return DefWindowProcA(window, message, wParam, lParam);
    const auto *copyData = reinterpret_cast<const COPYDATASTRUCT *>(lParam);
    if (!takeHandOffToken(copyData->dwData))
        return detail::handOffReply;
    // The path travels in the ANSI code page; the program goes on in UTF-8.
    detail::receiveHandOff(longPath(
        brennwerk::utf8FromAnsi(detail::handOffText(static_cast<const char *>(copyData->lpData), copyData->cbData))));
    // The sender goes on now; loading the file may show a box.
    ReplyMessage(detail::handOffReply);
    detail::deliverHandOffs();
    return detail::handOffReply;
}

[[noreturn]] void throwLastError()
{
    const DWORD code = GetLastError();
    // In the ANSI code page, as the start-up's other texts.
    const std::string text = brennwerk::ansiText(brennwerk::wideText(brennwerk::windowsErrorText(code)));
    throw std::runtime_error(detail::systemErrorText(code, text, std::string()));
}

// A later copy's turn to hand off. The mutex is released on every way out, also
// after an abandoned wait, which owns it as well: the next copy's wait then ends normally.
class MutexTurn {
public:
    explicit MutexTurn(HANDLE mutex)
        : m_mutex(mutex)
        , m_waited(WaitForSingleObject(mutex, detail::handOffWaitMs))
    {
    }
    ~MutexTurn()
    {
        if (m_waited == WAIT_OBJECT_0 || m_waited == WAIT_ABANDONED)
            ReleaseMutex(m_mutex);
    }
    MutexTurn(const MutexTurn &) = delete;
    MutexTurn &operator=(const MutexTurn &) = delete;

    bool taken() const { return m_waited == WAIT_OBJECT_0; }

private:
    HANDLE m_mutex;
    DWORD m_waited;
};

// Sends the argument to the first copy's hidden window; true when it took it.
bool handOff(std::string argument)
{
    const HWND target = FindWindowA(instanceWindowClass, instanceWindowTitle);
    if (target == nullptr)
        throwLastError();
    const ULONG_PTR sender = ULONG_PTR(GetCurrentProcessId()) << 32 | GetTickCount();
    const HANDLE token = CreateSemaphoreA(nullptr, 1, 1, handOffTokenName(sender).c_str());
    if (token == nullptr)
        throwLastError();
    const std::unique_ptr<void, decltype(&CloseHandle)> closeToken(token, CloseHandle);
    COPYDATASTRUCT copyData{};
    copyData.dwData = sender;
    copyData.cbData = static_cast<DWORD>(argument.size() + 1);
    copyData.lpData = argument.data();
    DWORD_PTR reply = 0;
    if (SendMessageTimeoutA(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copyData), SMTO_NORMAL,
                            detail::handOffWaitMs, &reply)
        == 0) {
        if (GetLastError() != ERROR_TIMEOUT) {
            // The window went away after the search: this copy runs on as an ordinary one.
            return false;
        }
        // The running copy took the token just now: the file is on its way.
        if (WaitForSingleObject(token, 0) != WAIT_OBJECT_0)
            return true;
        throw std::runtime_error(detail::handOffFailureText(argument));
    }
    return static_cast<LONG>(reply) > 0;
}

} // namespace

namespace detail {

// In the ANSI code page, as peers send and take the path. A name that page
// cannot spell goes by its short name, which it can where the volume keeps
// short names; else with "?" in its place, which the running copy reports.
std::string absolutePath(const std::string &path)
{
    const std::wstring wide = brennwerk::wideText(path);
    const auto fullPathName
        = [](LPCWSTR name, LPWSTR buffer, DWORD size) { return GetFullPathNameW(name, size, buffer, nullptr); };
    const std::wstring absolute = systemPathCall(fullPathName, wide).value_or(wide);
    bool spelled = false;
    std::string ansi = brennwerk::ansiText(absolute, &spelled);
    if (spelled)
        return ansi;
    const std::optional<std::wstring> shortName = systemPathCall(GetShortPathNameW, absolute);
    if (!shortName)
        return ansi;
    const std::string shortAnsi = brennwerk::ansiText(*shortName, &spelled);
    return spelled ? shortAnsi : ansi;
}

} // namespace detail

bool startupCheck(int argc, char **argv)
{
    const HINSTANCE module = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = InstanceWndProc;
    windowClass.hInstance = module;
    windowClass.lpszClassName = instanceWindowClass;
    if (RegisterClassA(&windowClass) == 0)
        throwLastError();

    // The handle stays open for the whole run, so that the mutex exists as long as
    // this copy runs; the system closes it when the process ends.
    const HANDLE mutex = CreateMutexA(nullptr, TRUE, instanceMutexName);
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        InstanceWindow = CreateWindowExA(0, instanceWindowClass, instanceWindowTitle, 0, 0, 0, 0, 0, nullptr, nullptr,
                                         module, nullptr);
        if (InstanceWindow == nullptr)
            throwLastError();
        ReleaseMutex(mutex);
        return false;
    }

    const std::string argument = detail::handOffArgument(brennwerk::commandArguments(argc, argv));
    const MutexTurn turn(mutex);
    if (!turn.taken())
        throw std::runtime_error(detail::handOffFailureText(argument));
    return handOff(argument);
}

// Sent messages reach the hidden window whenever the GUI thread takes messages.
void serve()
{
}

void finalise()
{
    if (InstanceWindow != nullptr)
        DestroyWindow(InstanceWindow);
    InstanceWindow = nullptr;
    ReceivedParam.clear();
}

} // namespace InstanceManager
