// The English firmware's pages rendered from the router's state: its layouts, codes and texts.
#include "tools/router-sim/english_pages.h"

#include <algorithm>
#include <array>
#include <vector>

#include "status/router_vocabulary.h"
#include "tools/router-sim/firmware_page.h"

namespace routerdesk::sim {
namespace {

using namespace script_values;

// Shown in place of every WAN address and in both DNS slots while the WAN link is not up, and in
// two fixed wanPara slots.
constexpr std::string_view kNoAddress = "0.0.0.0";
// Defaults for statusPara, used when the state's version texts are empty; orDefault picks between
// them.
constexpr std::string_view kFirmwareVersion = "3.12.11 Build 111130 Rel.55312n ";
constexpr std::string_view kHardwareVersion = "WR745N v1 00000000";
constexpr std::string_view kTitle = "TL-WR745N";

// The types whose status shows an online time and a dial state (PPPoE, BigPond, L2TP, PPTP).
bool dials(WanType type) {
    return type == WanType::pppoe;
}

// DHCP client states of wanPara[10]: 0 nothing to say, 1 obtaining, 2 "WAN port is unplugged!".
int dhcpClientState(const RouterState& state) {
    // For example, a dynamic-IP WAN with the cable out gives 2, one that is not up gives 1, and
    // one that is up, or any other WAN type, gives 0.
    if (state.wanType != WanType::dynamicIp) {
        return 0;
    }
    if (state.wanLink == WanLink::noCable) {
        return 2;
    }
    return state.wanLink == WanLink::up ? 0 : 1;
}

// wanPara[8], the DHCP button: 1 Release (a lease held), 2 Renew, 3 only the state, 0 none.
int dhcpButton(const RouterState& state) {
    // The same cases as dhcpClientState with other codes: up gives 1, cable out gives 3, anything
    // else gives 2, and other WAN types give 0.
    if (state.wanType != WanType::dynamicIp) {
        return 0;
    }
    if (state.wanLink == WanLink::noCable) {
        return 3;
    }
    return state.wanLink == WanLink::up ? 1 : 2;
}

// wanPara[13]: 0 disconnected, 1 connected, 2 connecting.
int pppoeState(const RouterState& state) {
    // Non-dialling types read disconnected whatever the link says; for a dialling type, any link
    // state other than up or connecting (no cable, for one) reads 0.
    if (!dials(state.wanType)) {
        return 0;
    }
    switch (state.wanLink) {
        case WanLink::up:
            return 1;
        case WanLink::connecting:
            return 2;
        default:
            return 0;
    }
}

// When `text` is not empty the view points into it, so it lives only as long as the state; q
// copies it into the value at once.
std::string_view orDefault(const std::string& text, std::string_view fallback) {
    return text.empty() ? fallback : std::string_view(text);
}

}  // namespace

int englishChannelCode(int channel) {
    // Channel 0 and kChannelZero trade places: our 0 becomes 15, kChannelZero becomes 0, and
    // channel 6 stays 6. channelFromEnglishCode undoes each case.
    if (channel == kChannelZero) {
        return 0;
    }
    return channel == 0 ? kEnglishAutoChannel : channel;
}

int channelFromEnglishCode(int code) {
    if (code == kEnglishAutoChannel) {
        return 0;
    }
    return code == 0 ? kChannelZero : code;
}

int englishWdsCode(int wdsState) {
    // Ours: 0 off, 1 init, 2 scan, 3 auth, 4 assoc, 5 bridged, 6 joining.
    constexpr std::array<int, 7> kCodes = {6, 0, 1, 3, 4, 5, 2};
    // Indexed by our state: off (0) becomes 6, joining (6) becomes 2, and a state outside 0 to 6
    // passes through unchanged.
    return wdsState >= 0 && wdsState < static_cast<int>(kCodes.size()) ? kCodes[wdsState]
                                                                       : wdsState;
}

std::string renderEnglishStatusPage(const RouterState& state) {
    // Uptime is written as the count of the state's duration; an empty version text falls back to
    // the defaults above.
    const Values status = {n(1),
                           n(1),
                           n(22),
                           n(20000),
                           n(state.systemUptime.count()),
                           q(orDefault(state.firmwareVersion, kFirmwareVersion)),
                           q(orDefault(state.hardwareVersion, kHardwareVersion)),
                           n(0),
                           n(0),
                           n(3)};
    const Values lan = {q(state.lanMac), q(state.lanIp), q(state.lanMask)};
    // wlanPara repeats the LAN IP in its sixth slot and ends with three empty texts.
    const Values wlan = {n(state.radioOn ? 1 : 0),
                         q(state.ssid),
                         n(englishChannelCode(state.channel)),
                         n(state.mode),
                         q(state.wlanMac),
                         q(state.lanIp),
                         n(state.width),
                         n(8),
                         n(rateIndex(state)),
                         n(state.currentChannel),
                         n(englishWdsCode(state.wdsState)),
                         q(""),
                         q(""),
                         q("")};
    Values statist;
    // One counter per traffic base entry, so the array's length follows the state.
    for (std::size_t i = 0; i < state.trafficBase.size(); ++i) {
        statist.push_back(n(trafficCounter(state, i)));
    }

    const bool up = state.wanLink == WanLink::up;
    // While the link is down, every WAN address, the DNS servers included, reads 0.0.0.0.
    const auto shown = [up](const std::string& address) {
        return up ? std::string_view(address) : kNoAddress;
    };
    const std::string dns = std::string(shown(state.dns1)) + " , " + std::string(shown(state.dns2));
    const bool dhcp = state.wanType == WanType::dynamicIp;
    // wanPara[0] says "Link Up" whether a cable is plugged in or not.
    const Values wan = {
        n(4),
        q(state.wanMac),
        q(shown(state.wanIp)),
        n(static_cast<int>(state.wanType)),
        q(shown(state.wanMask)),
        n(0),
        n(0),
        q(shown(state.wanGateway)),
        n(dhcpButton(state)),
        n(dhcp ? 1 : 0),
        n(dhcpClientState(state)),
        q(dns),
        q(dials(state.wanType) ? formatOnlineTime(up ? state.onlineTime : std::chrono::seconds{0})
                               : std::string()),
        n(pppoeState(state)),
        n(0),
        q(kNoAddress),
        q(kNoAddress),
        n(0),
        n(0),
        n(0),
        n(0),
        n(0)};
    // Written as one compact line of 27 quoted names.
    Values rates;
    for (const char* rate :
         {"1Mbps",  "2Mbps",  "5.5Mbps", "6Mbps",   "9Mbps",   "11Mbps", "12Mbps",
          "13Mbps", "15Mbps", "18Mbps",  "19Mbps",  "24Mbps",  "26Mbps", "30Mbps",
          "36Mbps", "39Mbps", "45Mbps",  "48Mbps",  "52Mbps",  "54Mbps", "58Mbps",
          "60Mbps", "65Mbps", "90Mbps",  "120Mbps", "135Mbps", "150Mbps"}) {
        rates.push_back(q(rate));
    }
    // Array order is the page's order: status and wlan a value a line (the default layout), then
    // lan, statist and wan as one row each since perRow is 0, then rateTable compact.
    return renderEnglishFirmwarePage(
        {renderScriptArray(kStatusArray, status),
         renderScriptArray(kLanArray, lan, ArrayLayout::rows), renderScriptArray(kWlanArray, wlan),
         renderScriptArray(kStatistArray, statist, ArrayLayout::rows),
         renderScriptArray(kWanArray, wan, ArrayLayout::rows),
         renderScriptArray("rateTable", rates, ArrayLayout::compact)},
        kTitle, "<CENTER><B>Status</B></CENTER>");
}

std::string renderEnglishWlanNetworkPage(const RouterState& state) {
    // Fifty slots, each the number 0 until set below; every index written must stay under 50,
    // since operator[] does no bounds check.
    Values wlan(50, n(0));
    wlan[1] = n(8);
    wlan[3] = q(state.ssid);
    wlan[4] = n(108);
    wlan[5] = n(101);
    wlan[6] = n(1);
    wlan[7] = n(state.mode);
    wlan[8] = n(state.radioOn ? 1 : 0);
    wlan[9] = n(state.broadcastOn ? 1 : 0);
    wlan[10] = n(englishChannelCode(state.channel));
    wlan[11] = n(state.width);
    wlan[12] = n(rateIndex(state));
    wlan[13] = n(state.rebootPending ? 1 : 0);
    // Slots 16 to 18 hold the factory SSID with _2, _3 and _4 appended.
    wlan[16] = q(state.factorySsid + "_2");
    wlan[17] = q(state.factorySsid + "_3");
    wlan[18] = q(state.factorySsid + "_4");
    wlan[22] = n(state.wdsState == 0 ? 0 : 1);  // bridge (WDS) switched on
    for (const std::size_t empty : {23, 24, 26, 37, 38, 39, 40, 41, 42, 43, 44, 46, 48, 49}) {
        wlan[empty] = q("");
    }
    for (const std::size_t one : {25, 27, 32, 33, 45}) {
        wlan[one] = n(1);
    }
    wlan[34] = n(27);
    return renderEnglishFirmwarePage({renderScriptArray(kWlanArray, wlan, ArrayLayout::compact)},
                                     kTitle, "<CENTER><B>Wireless Settings</B></CENTER>");
}

std::string renderEnglishWlanStationPage(const RouterState& state, int page) {
    // hostList is split after every fourth value, so each station's record is a line of its own.
    const StationArrays stations = stationArrays(state, page);
    return renderEnglishFirmwarePage(
        {renderScriptArray(kWlanHostArray, stations.host, ArrayLayout::compact),
         renderScriptArray(kHostListArray, stations.list, ArrayLayout::rows, 4)},
        kTitle, "<CENTER><B>Wireless Stations Status</B></CENTER>");
}

std::string renderEnglishDhcpClientsPage(const RouterState& state) {
    // Leases are split the same way, four values a row in DHCPDynList, while DHCPDynPara takes a
    // value a line.
    const DhcpArrays dhcp = dhcpArrays(state);
    return renderEnglishFirmwarePage(
        {renderScriptArray(kDhcpListArray, dhcp.list, ArrayLayout::rows, 4),
         renderScriptArray(kDhcpParaArray, dhcp.para)},
        kTitle, "<CENTER><B>DHCP Clients List</B></CENTER>");
}

}  // namespace routerdesk::sim
