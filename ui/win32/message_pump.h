// Taking and dispatching window messages: the main loop, the loops nested in handlers, and the
// wait for a router request.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>

#include "core/completion.h"

namespace routerdesk::win32 {

// A top-level window of ours whose keyboard (Tab, Enter) goes through IsDialogMessage.
void addKeyboardNavigation(HWND window);
void removeKeyboardNavigation(HWND window);

// One message: dialog navigation first, then translated and dispatched.
void dispatchOne(MSG& message);

// Dispatches what is waiting and returns when nothing is left; true when there was anything. A
// WM_QUIT stops it and is put back for the loop that owns it.
bool dispatchWaitingMessages();

// The Host's wait: dispatches messages as they come until the job is done, or until `idleLimit`
// has passed without the job ending or any message arriving.
bool waitWhileDispatching(Completion& job, std::chrono::milliseconds idleLimit);

// A nested loop, such as a modal window's: dispatches messages until `stop` says so (asked before
// each one), a WM_QUIT comes or the queue fails. Returns the WM_QUIT's exit code when one ended
// it: that quit belongs to the outermost loop, which a nested loop's caller posts it again for.
std::optional<int> runMessageLoopUntil(const std::function<bool()>& stop);

// The main loop; returns the exit code of a WM_QUIT, which the program itself never posts, or -1
// when the queue fails.
int runMessageLoop();

}  // namespace routerdesk::win32
