// routerdesk-cli from its arguments to its exit code, on the portable core; the platform's main
// hands in the console.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/http_transport.h"

namespace routerdesk::cli {

enum ExitCode : int {
    kDone = 0,
    kCommandFailed = 1,  // the router refused or failed the command, or --wait ran out
    kUsage = 2,
    kUnreachable = 3,
    kLoginRefused = 4,
};

// What the tool needs from its process; the platform's main fills it in.
struct Console {
    std::function<void(std::string_view)> out;  // UTF-8
    std::function<void(std::string_view)> err;  // UTF-8
    std::function<std::optional<std::string>(const char*)> environment;
    // Calls the function once, from another thread, when the user interrupts the program.
    std::function<void(std::function<void()>)> onInterrupt;
    std::function<std::shared_ptr<HttpTransport>()> transport;
};

// `arguments` are UTF-8, without the program's name.
int run(std::span<const std::string> arguments, const Console& console);

}  // namespace routerdesk::cli
