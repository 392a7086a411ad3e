// The main window's display fields, by the names the whole program uses for them.
#pragma once

#include <string_view>

namespace routerdesk {

// The display fields of the main window that the refresh writes and the commands read.
enum class Field {
    lanMacBox,
    lanIpBox,
    lanMaskBox,
    wirelessStateBox,
    ssidBox,
    channelBox,
    modeBox,
    bandwidthBox,
    wdsStateBox,
    broadcastStateBox,
    wanMacBox,
    wanIpBox,
    wanMaskBox,
    wanGatewayBox,
    wanDnsBox,
    wanUptimeBox,
    wanLinkBox,
    newSsidBox,
    stationCountLabel,
};

inline constexpr int kFieldCount = static_cast<int>(Field::stationCountLabel) + 1;

std::string_view fieldName(Field field);

}  // namespace routerdesk
