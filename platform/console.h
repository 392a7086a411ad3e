// What a console program gets from its process: the standard streams, the environment, and the
// user's interrupt; implemented by each platform.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace routerdesk {

// Writes UTF-8 text whole: to a Windows console as UTF-16, so that Chinese shows whatever the
// console's code page; to a pipe, a file or a POSIX terminal as the bytes given.
void writeStandardOutput(std::string_view utf8);
void writeStandardError(std::string_view utf8);

// An environment variable as UTF-8; nothing when it is not set.
std::optional<std::string> environmentVariable(const char* name);

// Calls `interrupted` once, on a thread of its own, when the user interrupts the program (Ctrl-C,
// SIGINT or SIGTERM; closing the console on Windows); the process then goes on running, so that
// the caller can end as it chooses. Call it before any other thread starts.
void onInterrupt(std::function<void()> interrupted);

}  // namespace routerdesk
