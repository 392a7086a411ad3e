// What the program knows of the router's state: one refresh pass's reading, raw codes included.
// The status pages' readers fill it; the commands, and whatever else acts on the router's
// state, read it from the program context.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/colors.h"

namespace routerdesk {

// Which firmware wrote the router's pages; the two write their script arrays differently.
enum class FirmwareDialect {
    chinese,  // every value on a line of its own, a code being a line feed and one digit
    english,  // values side by side on the line after the opening parenthesis
};

// The WAN link as the status page tells it.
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
    // Seconds since the router last started; a value lower than the one before means it
    // restarted in between.
    std::optional<std::int64_t> routerUptimeSeconds;
};

}  // namespace routerdesk
