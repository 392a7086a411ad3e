// The English firmware's pages rendered from the router's state: its layouts, codes and texts.
#pragma once

#include <string>
#include <string_view>

#include "tools/router-sim/router_pages.h"
#include "tools/router-sim/router_state.h"

namespace routerdesk::sim {

// The English firmware writes Auto as channel 15.
inline constexpr int kEnglishAutoChannel = 15;

// The channel as the English firmware writes it, and the setting a form's channel value means.
int englishChannelCode(int channel);
int channelFromEnglishCode(int code);

// The WDS state as the English firmware numbers it: 0 Init … 5 Run, 6 Disable.
int englishWdsCode(int wdsState);

// /userRpm/StatusRpm.htm: statusPara and wlanPara a value a line; lanPara, statistList and
// wanPara one row each; then the rateTable on one line.
std::string renderEnglishStatusPage(const RouterState& state);

// /userRpm/WlanNetworkRpm.htm: wlanPara, all on one line.
std::string renderEnglishWlanNetworkPage(const RouterState& state);

// /userRpm/WlanStationRpm.htm?Page=N: wlanHostPara on one line, hostList a row per station.
std::string renderEnglishWlanStationPage(const RouterState& state, int page);

// /userRpm/AssignedIpAddrListRpm.htm: DHCPDynList a row per lease, DHCPDynPara a value a line.
std::string renderEnglishDhcpClientsPage(const RouterState& state);

// The answer to a client outside the router's LAN on this firmware.
inline constexpr std::string_view kEnglishNoAuthorityBody =
    "<hr><h1><B>You have no authority to access this router!</B></h1><hr>";

}  // namespace routerdesk::sim
