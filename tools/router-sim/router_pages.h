// The router's pages rendered from its state, byte for byte as the firmware writes them (GBK).
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/router-sim/firmware_page.h"
#include "tools/router-sim/router_state.h"

namespace routerdesk::sim {

// Names of the arrays some firmware writes with all values on one line.
using OneLineArrays = std::set<std::string, std::less<>>;

inline constexpr int kStationsPerPage = 8;

// /userRpm/StatusRpm.htm: statusPara, lanPara, wlanPara, statistList, wanPara.
std::string renderStatusPage(const RouterState& state, const OneLineArrays& oneLine = {});

// /userRpm/WlanNetworkRpm.htm: the wireless settings form's wlanPara.
std::string renderWlanNetworkPage(const RouterState& state, const OneLineArrays& oneLine = {});

// /userRpm/WlanStationRpm.htm?Page=N: wlanHostPara, then hostList with this page's stations.
std::string renderWlanStationPage(const RouterState& state, int page,
                                  const OneLineArrays& oneLine = {});

// Which firmware's pages the router serves: the Chinese one, or the English one (its array
// layouts, codes and iso-8859-1 pages, its login check and its wire format).
enum class Dialect { chinese, english };

// Values both dialects show alike.
long long trafficCounter(const RouterState& state, std::size_t index);
int rateIndex(const RouterState& state);

// The station page's two arrays, alike in both dialects but for their layout: wlanHostPara (the
// count, the page, stations per page, ...) and hostList (MAC, state, packets received and sent
// of each station on that page).
struct StationArrays {
    std::vector<ScriptValue> host;
    std::vector<ScriptValue> list;
};
StationArrays stationArrays(const RouterState& state, int page);

// Every client the router knows, in the order its pages list them: the stations it makes up,
// its made-up wired clients, then the clients added by name. A made-up station holds its lease
// while it is associated; an added one leaves the station list while the radio is off and keeps
// its lease, as the firmware keeps it until it runs out.
std::vector<Client> routerClients(const RouterState& state);

// The DHCP page's two arrays: DHCPDynList (host name, MAC, address, lease time left of each
// lease) and DHCPDynPara (the count, values a lease).
struct DhcpArrays {
    std::vector<ScriptValue> list;
    std::vector<ScriptValue> para;
};
DhcpArrays dhcpArrays(const RouterState& state);

// /userRpm/AssignedIpAddrListRpm.htm: DHCPDynList, then DHCPDynPara.
std::string renderDhcpClientsPage(const RouterState& state, const OneLineArrays& oneLine = {});

// The online time as the firmware writes it: "0 day(s) 01:02:03".
std::string formatOnlineTime(std::chrono::seconds time);

// The body of the 401 answer; its text holds 登录失败.
std::string loginFailedPage();

// The body of the English firmware's 401 (and 501) answer: "Login Incorrect", iso-8859-1, not a
// word of Chinese, so that only the status code tells a refused login.
std::string englishLoginFailedPage();

// The whole body the firmware answers a request without a Referer of its own host with.
inline constexpr std::string_view kNoAuthorityBody =
    "<hr><h1><B>You have no authority to access this device!</B></h1><hr>";

std::string notFoundPage();

// /userRpm/SysRebootRpm.htm: the page with its one button; with `restarting`, the page the
// router sends just before it goes away.
std::string rebootPage(bool restarting);

// "/": the frame page a browser gets first, pointing at the status pages.
std::string indexPage();

}  // namespace routerdesk::sim
