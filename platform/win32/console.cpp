// The console on Windows: UTF-16 to a console window, UTF-8 bytes to a pipe or a file, and
// Ctrl-C through a console control handler, which Windows runs on a thread of its own.
#include "platform/console.h"

#include <windows.h>

#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/win32/wide_text.h"

namespace routerdesk {
namespace {

// A console gets UTF-16 through WriteConsoleW, so it shows right whatever its code page. A pipe or
// file, where GetConsoleMode fails, gets the UTF-8 bytes unchanged. Both loops stop at the first
// failed or empty write and drop the rest.
void writeTo(DWORD which, std::string_view utf8) {
    const HANDLE stream = GetStdHandle(which);
    if (stream == nullptr || stream == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD mode = 0;
    if (GetConsoleMode(stream, &mode)) {
        const std::wstring wide = win32::utf8ToWide(utf8);
        std::wstring_view rest(wide);
        while (!rest.empty()) {
            DWORD written = 0;
            const DWORD chunk = static_cast<DWORD>(rest.size() < 8192 ? rest.size() : 8192);
            if (!WriteConsoleW(stream, rest.data(), chunk, &written, nullptr) || written == 0) {
                return;
            }
            rest.remove_prefix(written);
        }
        return;
    }
    while (!utf8.empty()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(utf8.size() < (1u << 20) ? utf8.size() : (1u << 20));
        if (!WriteFile(stream, utf8.data(), chunk, &written, nullptr) || written == 0) {
            return;  // a closed pipe: nobody is left to tell
        }
        utf8.remove_prefix(written);
    }
}

// Stored by onInterrupt and taken by consoleControl on the handler's own thread, hence the mutex.
std::mutex interruptMutex;
std::function<void()> interruptCall;

BOOL WINAPI consoleControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT: {
            std::function<void()> call;
            {
                const std::lock_guard lock(interruptMutex);
                // Taking the call clears it, so a second Ctrl-C runs nothing until onInterrupt
                // stores another. The call runs outside the lock, so it may call onInterrupt
                // itself.
                call = std::exchange(interruptCall, nullptr);
            }
            if (call) {
                call();
            }
            // TRUE marks the event handled, so Windows' default ending of the process does not run
            // for Ctrl-C or Ctrl-Break.
            return TRUE;
        }
        default:
            return FALSE;
    }
}

}  // namespace

void writeStandardOutput(std::string_view utf8) {
    writeTo(STD_OUTPUT_HANDLE, utf8);
}

void writeStandardError(std::string_view utf8) {
    writeTo(STD_ERROR_HANDLE, utf8);
}

std::optional<std::string> environmentVariable(const char* name) {
    const std::wstring wideName = win32::utf8ToWide(name);
    // With no buffer the call returns the size needed, null included. Zero means either an unset
    // variable or an empty one, and the last error tells which.
    const DWORD needed = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (needed == 0) {
        return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt
                                                        : std::optional<std::string>("");
    }
    std::wstring value(needed, L'\0');
    const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), needed);
    // A value that grew between the calls makes length reach needed, and the result is then empty.
    value.resize(length < needed ? length : 0);
    return win32::wideToUtf8Exact(value);
}

void onInterrupt(std::function<void()> interrupted) {
    {
        const std::lock_guard lock(interruptMutex);
        interruptCall = std::move(interrupted);
    }
    SetConsoleCtrlHandler(consoleControl, TRUE);
}

}  // namespace routerdesk
