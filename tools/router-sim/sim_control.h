// The simulator's own control requests, which no firmware has: clients that come and go while it
// runs, for tests and demos that watch the program notice them.
#pragma once

#include <string_view>

#include "tools/router-sim/router_site.h"
#include "tools/router-sim/router_state.h"

namespace routerdesk::sim {

// /__sim/station/add?mac=M[&name=N][&ip=A][&lease=0]  M joins the Wi-Fi (and takes a lease)
// /__sim/station/remove?mac=M                         M leaves the Wi-Fi; its lease stays
// /__sim/lease/add?mac=M[&name=N][&ip=A]              M, wired, takes a lease
// /__sim/lease/remove?mac=M                           M's lease ends
// Names are UTF-8 (form-encoded) and become GBK. A MAC is written into the pages as it was given,
// so that a test can offer odd spellings; clients are matched whatever the spelling.
inline constexpr std::string_view kControlPrefix = "/__sim/";

bool isControlTarget(std::string_view target);

// 200 with "ok", or 400 with the reason, as text/plain; no login asked, nothing else changed.
SiteResponse answerControl(RouterModel& model, std::string_view target, TimePoint now);

}  // namespace routerdesk::sim
