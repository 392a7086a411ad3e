// The program's shared state, handed to every handler.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "core/host.h"
#include "core/http_transport.h"
#include "core/router_login.h"
#include "status/status_reading.h"

namespace routerdesk {

struct ProgramContext {
    ProgramContext(Host& windowHost, std::shared_ptr<HttpTransport> httpTransport)
        : host(windowHost), transport(std::move(httpTransport)) {}

    Host& host;
    std::shared_ptr<HttpTransport> transport;
    RouterLogin login;
    // Where the login is kept; empty means the settings file beside the program.
    std::filesystem::path settingsFile;
    // Set while a refresh pass runs, so that timer ticks handled inside its waits do not nest.
    bool refreshUnderWay = false;
    // What the last refresh pass read, raw codes included; nothing before the first pass has
    // read a status page. The commands word their form in its dialect.
    std::optional<StatusReading> routerStatus;
};

}  // namespace routerdesk
