// What the status line says after a refresh pass or a router command, decided in one place.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "core/colors.h"
#include "core/program_context.h"
#include "core/router_request.h"

namespace routerdesk {

struct StatusLine {
    std::string text;
    Color color = kBlue;
    bool operator==(const StatusLine&) const = default;
};

// 401, or a page with the router's login-failure text: the router did not take the login.
bool refusesLogin(const RouterReply& reply);
// The router's one-line page for a client outside its LAN, which it sends with 200.
bool refusesThisComputer(std::string_view body);

std::string_view failureReason(TransportFailure failure);
// Local time as HH:MM:SS.
std::string clockTime(std::chrono::system_clock::time_point when);

StatusLine passStatusLine(const PassRecord& pass);
// The router answered 2xx, took the login and does not refuse this computer.
bool commandTaken(const RouterReply& reply);
// The command's waiting message (magenta) when the router took it; else why not, in red.
StatusLine commandStatusLine(const RouterReply& reply, std::string_view waitingText);

// Shows the line of the pass that has just ended. A command's line written while that pass
// waited stays until the next tick's pass, unless the pass found the login refused: the timer
// has stopped then, and no later pass would say so.
void showPassStatusLine(ProgramContext& context, unsigned commandLinesBeforePass);
void showCommandStatusLine(ProgramContext& context, const StatusLine& line);

}  // namespace routerdesk
