// The router's three status pages read into what the window shows and the raw values behind it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/host.h"
#include "status/firmware_dialect.h"

namespace routerdesk {

// A value the router writes as a code, and the text shown for it.
struct CodeText {
    int code;
    std::string_view text;
};

// The tables the refresh shows codes by; the commands map displayed texts back through them.
std::span<const CodeText> wirelessModeTexts();
std::span<const CodeText> channelWidthTexts();

// The channel code that means "pick the channel yourself" to each firmware's wireless form.
int autoChannelCode(FirmwareDialect dialect);

enum class LinkState {
    unknown,   // nothing the program can show: the field keeps what it had
    up,        // connected
    offline,   // not connected, waiting to be dialled
    noCable,   // the WAN port has no link
    noServer,  // the line is there but the provider does not answer
    dialling,  // connecting
};

struct LinkShown {
    std::string text;
    Color color = kBlack;
};

// One pass's reading. A field's text is empty (nullopt) where the pass leaves that field as it
// is; the raw values are nullopt where the page did not tell them.
struct StatusReading {
    // The dialect of the status page, or, when that page told nothing, the one known before:
    // the commands word their form for it.
    FirmwareDialect dialect = FirmwareDialect::chinese;

    std::optional<std::string> lanMac, lanIp, lanMask;
    std::optional<std::string> wirelessState, ssid, channel, mode, bandwidth, wdsState;
    std::optional<std::string> wanMac, wanIp, wanMask, wanGateway, wanDns, wanUptime;
    std::optional<LinkShown> wanLink;
    std::optional<std::string> broadcastState;
    std::optional<std::string> stationCount;

    // Raw values in the router's own codes, for features that show or act on them.
    std::optional<bool> radioOn, broadcastOn;
    std::optional<int> channelCode, modeCode, widthCode, wdsCode, stationTotal;
    LinkState linkState = LinkState::unknown;
    std::optional<std::string> wanAddress, wanUptimeText;
};

// Page 1, "/userRpm/StatusRpm.htm": the LAN, wireless and WAN sections. `knownDialect` stands
// in when the page shows no array to tell its dialect by (a failed request, a stray page).
StatusReading readStatusPage(std::string_view page, FirmwareDialect knownDialect);

// Page 2, "/userRpm/WlanNetworkRpm.htm": whether the SSID is broadcast.
void readNetworkPage(std::string_view page, StatusReading& reading);

// Page 3, the first station page: how many stations are connected.
void readStationPage(std::string_view page, StatusReading& reading);

}  // namespace routerdesk
