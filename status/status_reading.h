// The router's three status pages read into what the window shows and the raw values behind it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/router_status.h"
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

// Page 1, "/userRpm/StatusRpm.htm": the LAN, wireless and WAN sections. `knownDialect` stands
// in when the page shows no array to tell its dialect by (a failed request, a stray page).
StatusReading readStatusPage(std::string_view page, FirmwareDialect knownDialect);

// Page 2, "/userRpm/WlanNetworkRpm.htm": whether the SSID is broadcast.
void readNetworkPage(std::string_view page, StatusReading& reading);

// Page 3, the first station page: how many stations are connected.
void readStationPage(std::string_view page, StatusReading& reading);

}  // namespace routerdesk
