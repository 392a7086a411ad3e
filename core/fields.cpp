// The fields' own names, for logs and tests.
#include "core/fields.h"

#include <array>
#include <cstddef>

namespace routerdesk {

// Names are indexed by the enumerator's value, so this list must keep the enum's order; `at`
// throws std::out_of_range for a value past the last field.
std::string_view fieldName(Field field) {
    static constexpr std::array<std::string_view, kFieldCount> kNames = {
        "lanMacBox",    "lanIpBox",   "lanMaskBox",   "wirelessStateBox",  "ssidBox",
        "channelBox",   "modeBox",    "bandwidthBox", "wdsStateBox",       "broadcastStateBox",
        "wanMacBox",    "wanIpBox",   "wanMaskBox",   "wanGatewayBox",     "wanDnsBox",
        "wanUptimeBox", "wanLinkBox", "newSsidBox",   "stationCountLabel",
    };
    return kNames.at(static_cast<std::size_t>(field));
}

}  // namespace routerdesk
