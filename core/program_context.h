// The program's shared state, handed to every handler.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/host.h"
#include "platform/http_transport.h"
#include "platform/workers.h"
#include "core/router_login.h"
#include "core/router_status.h"

namespace routerdesk {

using Clock = std::function<std::chrono::system_clock::time_point()>;

// What the last refresh pass learnt from the router's first page.
struct PassRecord {
    enum class Result {
        reachable,     // the router answered and took the login
        unreachable,   // no answer came
        loginRefused,  // 401, or the router's login-failure page
        noAuthority,   // the router refuses this computer altogether
    };
    Result result = Result::reachable;
    TransportFailure failure = TransportFailure::none;  // why, when unreachable
    std::optional<std::chrono::system_clock::time_point> lastGoodPass;
};

struct ProgramContext {
    ProgramContext(Host& windowHost, std::shared_ptr<HttpTransport> httpTransport,
                   std::shared_ptr<Workers> requestWorkers = makeWorkers())
        : host(windowHost),
          transport(std::move(httpTransport)),
          workers(std::move(requestWorkers)) {}

    Host& host;
    std::shared_ptr<HttpTransport> transport;
    // The threads router requests run on.
    std::shared_ptr<Workers> workers;
    RouterLogin login;
    // Where the login is kept; empty means the settings file beside the program.
    std::filesystem::path settingsFile;
    // Set while a refresh pass runs, so that timer ticks handled inside its waits do not nest.
    bool refreshUnderWay = false;
    PassRecord lastPass;
    // Counts the status lines the commands wrote, so that a pass can tell whether one came in
    // while it waited for the router.
    unsigned commandStatusLines = 0;
    // The wall clock, as the status line shows it; tests set their own.
    Clock now = [] { return std::chrono::system_clock::now(); };
    // What the last refresh pass read, raw codes included; nothing before the first pass has
    // read a status page. The commands word their form in its dialect.
    std::optional<StatusReading> routerStatus;
    // The user has put the main window away into the tray: a pass then asks only for the first
    // page, which is all the watchdog needs.
    bool mainWindowHidden = false;
    // Start-up has ended and the face shows the main window; until then the window is start-up's
    // to show, and the tray leaves it alone.
    bool startUpOver = false;
    // Called at the end of every refresh pass, however it ended, on the UI thread.
    std::function<void()> afterPass;
    // Called once as the program ends, before the process goes without running destructors.
    std::function<void()> beforeEnd;
};

}  // namespace routerdesk
