// The router's pages about its clients read into rows: the wireless stations, a page at a time,
// and the DHCP server's leases.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/router_status.h"

namespace routerdesk {

// One lease of the DHCP server.
struct LeaseRow {
    std::string hostName;  // may be empty: not every client sends one
    std::string mac;
    std::string ip;
    std::string leaseTime;  // "01:53:22", or the firmware's word for a permanent lease
};

// `kWlanStationPath` + `kStationPageQuery` + N, in either firmware's dialect. A page without the
// station arrays gives no total and no rows; rows past what the page says it holds are ignored.
StationPage readStationList(std::string_view page);

// `kDhcpClientsPage`, in either firmware's dialect.
std::vector<LeaseRow> readDhcpClients(std::string_view page);

// A MAC in the one spelling the device list keys on: "AA-BB-CC-DD-EE-FF". Nothing when the text
// is not six hexadecimal pairs separated by '-' or ':' (or not separated at all).
std::optional<std::string> normaliseMac(std::string_view mac);

// The target of page `number` of the station list.
std::string stationPageTarget(int number);

}  // namespace routerdesk
