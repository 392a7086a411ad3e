// The refresh pass: three router pages into the display fields.
#pragma once

#include <string_view>

#include "core/program_context.h"
#include "status/router_vocabulary.h"
#include "status/status_reading.h"

namespace routerdesk {

inline constexpr unsigned kRefreshPeriodMs = 3000;

// Records in context.lastPass how the router answered the first page.
void refreshStatus(ProgramContext& context);

// Runs a pass and shows how it went in the status line, unless a pass is already under way: a
// tick handled inside one of its waits is skipped rather than nested.
void handleRefreshTick(ProgramContext& context);

}  // namespace routerdesk
