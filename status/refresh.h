// The refresh pass: three router pages into the display fields.
#pragma once

#include <string_view>

#include "core/program_context.h"
#include "status/status_reading.h"

namespace routerdesk {

inline constexpr unsigned kRefreshPeriodMs = 3000;

inline constexpr std::string_view kStatusPage = "/userRpm/StatusRpm.htm";
inline constexpr std::string_view kWlanNetworkPage = "/userRpm/WlanNetworkRpm.htm";
inline constexpr std::string_view kWlanStationPage = "/userRpm/WlanStationRpm.htm?Page=1";

void refreshStatus(ProgramContext& context);

// Runs a pass and shows the refresh notice, unless a pass is already under way: a tick handled
// inside one of its waits is skipped rather than nested.
void handleRefreshTick(ProgramContext& context);

}  // namespace routerdesk
