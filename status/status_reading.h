// The router's three status pages read into what the window shows and the raw values behind it.
#pragma once

#include <string_view>

#include "core/router_status.h"
#include "status/firmware_dialect.h"

namespace routerdesk {

// Page 1, `kStatusPage`: the LAN, wireless and WAN sections. `knownDialect` stands
// in when the page shows no array to tell its dialect by (a failed request, a stray page).
StatusReading readStatusPage(std::string_view page, FirmwareDialect knownDialect);

// Page 2, `kWlanNetworkPage`: whether the SSID is broadcast.
void readNetworkPage(std::string_view page, StatusReading& reading);

// Page 3, `kWlanStationPage`, the first station page: how many stations are connected.
void readStationPage(std::string_view page, StatusReading& reading);

}  // namespace routerdesk
