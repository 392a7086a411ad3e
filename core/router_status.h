// What the program knows of the router's state: one refresh pass's reading, raw codes included.
// The status pages' readers fill it; the commands, and whatever else acts on the router's
// state, read it from the program context.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// One associated station as the station page lists it. Texts are GBK, as the page wrote them.
struct StationRow {
    std::string mac;
    std::optional<int> state;  // an index into the firmware's own state names
    std::optional<long long> packetsReceived, packetsSent;
};

// One page of the station list, with the page's own counts.
struct StationPage {
    std::optional<int> total;  // stations connected, on all pages together
    int page = 1;              // which page this is
    int perPage = 0;           // how many stations a page holds; 0 when the page did not say
    std::vector<StationRow> rows;

    // How many pages the list takes (1 when it is empty or the page did not say).
    int pageCount() const {
        if (!total || perPage <= 0 || *total <= perPage) {
            return 1;
        }
        return (*total + perPage - 1) / perPage;
    }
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
    // The WAN port's traffic since the router started, as the status page counts it.
    std::optional<std::int64_t> bytesReceived, bytesSent, packetsReceived, packetsSent;
    // The first station page's rows, when this pass read a station page that listed them; a
    // pass that kept the last pass's count keeps no rows.
    std::optional<StationPage> stations;
};

}  // namespace routerdesk
