#include "instancemanager.h"

#include "handoff.h"

#include <stdexcept>

#include <windows.h>

namespace InstanceManager {

namespace {

constexpr const char *windowClassName = "TInstanceManager";
constexpr const char *windowTitle = "brennwerk";
constexpr const char *mutexName = "brennwerk";
constexpr DWORD mutexWaitMilliseconds = 5000;

HWND InstanceWindow = nullptr;

LRESULT CALLBACK InstanceWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COPYDATA)
        return DefWindowProcA(window, message, wParam, lParam);
    const auto *copyData = reinterpret_cast<const COPYDATASTRUCT *>(lParam);
    return detail::takeHandOff(static_cast<const char *>(copyData->lpData), copyData->cbData);
}

[[noreturn]] void throwLastError()
{
    const DWORD code = GetLastError();
    char *text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<char *>(&text), 0, nullptr);
    std::string systemText = length > 0 ? std::string(text, length) : std::string();
    LocalFree(text);
    while (!systemText.empty() && (systemText.back() == '\n' || systemText.back() == '\r'))
        systemText.pop_back();
    throw std::runtime_error(detail::systemErrorText(code, systemText, std::string()));
}

} // namespace

bool startupCheck(int argc, char **argv)
{
    const HINSTANCE module = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass {};
    windowClass.lpfnWndProc = InstanceWndProc;
    windowClass.hInstance = module;
    windowClass.lpszClassName = windowClassName;
    if (RegisterClassA(&windowClass) == 0)
        throwLastError();

    // The handle stays open for the whole run, so that the mutex exists as long as
    // this copy runs; the system closes it when the process ends.
    const HANDLE mutex = CreateMutexA(nullptr, TRUE, mutexName);
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        InstanceWindow = CreateWindowExA(0, windowClassName, windowTitle, 0, 0, 0, 0, 0, nullptr, nullptr, module, nullptr);
        if (InstanceWindow == nullptr)
            throwLastError();
        ReleaseMutex(mutex);
        return false;
    }

    bool end = true;
    if (WaitForSingleObject(mutex, mutexWaitMilliseconds) == WAIT_OBJECT_0) {
        const HWND target = FindWindowA(windowClassName, windowTitle);
        if (target == nullptr)
            throwLastError();
        std::string argument = detail::handOffArgument(argc, argv);
        COPYDATASTRUCT copyData {};
        copyData.dwData = 0;
        copyData.cbData = static_cast<DWORD>(argument.size() + 1);
        copyData.lpData = argument.data();
        const LRESULT reply = SendMessageA(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copyData));
        end = static_cast<LONG>(reply) > 0;
    }
    ReleaseMutex(mutex);
    return end;
}

// Sent messages reach the hidden window whenever the GUI thread takes messages.
void serve() {}

void finalise()
{
    if (InstanceWindow != nullptr)
        DestroyWindow(InstanceWindow);
    InstanceWindow = nullptr;
    ReceivedParam.clear();
}

} // namespace InstanceManager
