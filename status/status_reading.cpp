// Reading the status pages in either firmware's dialect. The Chinese pages are read exactly as
// the window has always shown them: a code is a line feed and one digit, and every text keeps
// the line feed or blank that stands with it in the page.
#include "status/status_reading.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "status/device_reading.h"
#include "status/router_vocabulary.h"
#include "status/script_array.h"
#include "status/status_texts.h"

namespace routerdesk {
namespace {

using Pieces = std::vector<std::string>;

// Chinese WAN array: piece 0 says whether the link is up; while it is down, piece 14 says why.
struct ChineseLinkRow {
    int connectionCode;
    LinkState state;
};
constexpr int kWanLinkUp = 4;
constexpr int kWanLinkDown = 3;
constexpr std::array kChineseLinkDownRows = {
    ChineseLinkRow{0, LinkState::offline}, ChineseLinkRow{6, LinkState::noCable},
    ChineseLinkRow{4, LinkState::noServer}, ChineseLinkRow{2, LinkState::dialling}};

// English WAN array (wanPara indices, read after the DNS pair is joined back into one value).
enum EnglishWan : std::size_t {
    kWanMac = 1,
    kWanIp = 2,
    kWanType = 3,
    kWanMask = 4,
    kDot1xButton = 5,
    kDot1xState = 6,
    kWanGateway = 7,
    kDhcpButton = 8,
    kDhcpState = 10,
    kWanDns = 11,
    kWanOnlineTime = 12,
    kDialState = 13,
};
constexpr int kTypeDynamic = 1, kTypeStatic = 2, kTypePppoe = 3, kTypeDot1xDynamic = 4,
              kTypeDot1xStatic = 5, kTypeBigPond = 6, kTypeL2tp = 7, kTypePptp = 8;
constexpr int kDhcpObtaining = 1, kDhcpUnplugged = 2;
constexpr int kDialDown = 0, kDialUp = 1, kDialConnecting = 2;
constexpr int kDot1xNotLoggedIn = 1, kDot1xLoggingIn = 2;

constexpr std::array kStatusWitnesses = {kLanMarker, kWanMarker};
constexpr std::array kNetworkWitnesses = {kNetworkMarker};
constexpr std::array kStationWitnesses = {kStationMarker};

// Where statusPara keeps the seconds since the router started. The Chinese firmware writes its
// firmware and hardware versions ahead of it, the English one after it.
constexpr std::size_t kChineseUptimeIndex = 7;
constexpr std::size_t kEnglishUptimeIndex = 4;

constexpr std::size_t kLanMinimum = 3;
constexpr std::size_t kWlanMinimum = 12;
constexpr std::size_t kWanMinimum = 16;
constexpr std::size_t kNetworkMinimum = 12;

// The pieces (or values) when there are at least `minimum` of them, else none.
Pieces atLeast(Pieces pieces, std::size_t minimum) {
    if (pieces.size() < minimum) {
        pieces.clear();
    }
    return pieces;
}

Pieces chineseSection(std::string_view page, std::string_view marker, std::size_t minimum) {
    return atLeast(splitScriptArray(extractScriptArray(page, marker, kArrayEnd)), minimum);
}

Pieces englishSection(std::string_view page, std::string_view marker, std::size_t minimum) {
    return atLeast(readEnglishArray(page, marker), minimum);
}

// A Chinese code: a line feed and one digit.
std::optional<int> chineseCode(std::string_view piece) {
    for (int digit = 0; digit <= 9; ++digit) {
        if (isCode(piece, digit)) {
            return digit;
        }
    }
    return std::nullopt;
}

// A Chinese number that may run to more digits than a code (a channel, a station count).
std::optional<int> chineseNumber(std::string_view piece) {
    return piece.starts_with('\n') ? englishCode(piece.substr(1)) : std::nullopt;
}

// A count (of seconds, bytes, packets): decimal digits only, nothing that would overflow.
std::optional<std::int64_t> secondsCount(std::string_view value) {
    std::int64_t seconds = 0;
    const char* const end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, seconds);
    if (value.empty() || value.front() == '-' || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return seconds;
}

std::optional<std::string> textOf(std::optional<int> code, std::span<const CodeText> table) {
    if (code) {
        for (const CodeText& row : table) {
            if (row.code == *code) {
                return std::string(row.text);
            }
        }
    }
    return std::nullopt;
}

// The raw code when the table knows it: a code the window cannot show tells a feature nothing.
std::optional<int> knownCode(std::optional<int> code, std::span<const CodeText> table) {
    return textOf(code, table) ? code : std::nullopt;
}

LinkShown linkShown(LinkState state) {
    switch (state) {
        case LinkState::up:
            return {std::string(texts::kLinkUp), kBlack};
        case LinkState::offline:
            return {std::string(texts::kLinkOffline), kRed};
        case LinkState::noCable:
            return {std::string(texts::kLinkNoCable), kRed};
        case LinkState::noServer:
            return {std::string(texts::kLinkNoServer), kRed};
        case LinkState::dialling:
            return {std::string(texts::kLinkDialling), kRed};
        case LinkState::unknown:
            break;
    }
    return {};
}

void setLink(StatusReading& reading, LinkState state) {
    reading.linkState = state;
    if (state != LinkState::unknown) {
        reading.wanLink = linkShown(state);
    }
}

std::string channelText(std::string_view opening, std::string_view channel) {
    std::string text(opening);
    text += channel;
    text += texts::kChannelClose;
    return text;
}

void readChineseStatus(std::string_view page, StatusReading& r) {
    if (const Pieces p = chineseSection(page, kStatusMarker, kChineseUptimeIndex + 1);
        !p.empty() && p[kChineseUptimeIndex].starts_with('\n')) {
        r.routerUptimeSeconds = secondsCount(std::string_view(p[kChineseUptimeIndex]).substr(1));
    }
    if (const Pieces p = chineseSection(page, kChineseLanMarker, kLanMinimum); !p.empty()) {
        r.lanMac = stripQuotesAndParens(p[0]);
        r.lanIp = stripQuotes(p[1]);
        r.lanMask = stripQuotes(p[2]);
    }
    if (const Pieces p = chineseSection(page, kChineseWlanMarker, kWlanMinimum); !p.empty()) {
        const std::optional<int> radio = chineseCode(stripQuotesAndParens(p[0]));
        r.wirelessState = textOf(radio, kWirelessStateTexts);
        if (r.wirelessState) {
            r.radioOn = radio == 1;
        }
        r.ssid = stripQuotes(p[1]);
        const bool automatic = isCode(p[2], kChineseAutoChannel);
        r.channel = channelText(automatic ? texts::kChannelAuto : texts::kChannelFixed, p[9]);
        r.channelCode = chineseNumber(p[2]);
        r.modeCode = knownCode(chineseCode(p[3]), kWirelessModeTexts);
        r.mode = textOf(r.modeCode, kWirelessModeTexts);
        r.widthCode = knownCode(chineseCode(p[6]), kChannelWidthTexts);
        r.bandwidth = textOf(r.widthCode, kChannelWidthTexts);
        r.wdsCode = knownCode(chineseCode(p[10]), kChineseWdsTexts);
        r.wdsState = textOf(r.wdsCode, kChineseWdsTexts);
    }
    if (const Pieces p = chineseSection(page, kWanMarker, kWanMinimum); !p.empty()) {
        r.wanMac = stripQuotes(p[1]);
        r.wanIp = stripQuotes(p[2]);
        r.wanMask = stripQuotes(p[4]);
        r.wanGateway = stripQuotes(p[7]);
        // The router writes its DNS servers as one quoted "a , b" value, which the split cuts in
        // two.
        r.wanDns = stripQuotes(p[11]) + "," + stripQuotes(p[12]);
        r.wanUptime = stripQuotes(p[13]);
        r.wanAddress = r.wanIp;
        r.wanUptimeText = r.wanUptime;
        const std::string wanStatus = stripQuotes(p[0]);
        if (isCode(wanStatus, kWanLinkUp)) {
            setLink(r, LinkState::up);
        } else if (isCode(wanStatus, kWanLinkDown)) {
            const std::string connection = stripQuotes(p[14]);
            for (const ChineseLinkRow& row : kChineseLinkDownRows) {
                if (isCode(connection, row.connectionCode)) {
                    setLink(r, row.state);
                    break;
                }
            }
        }
    }
}

bool isDialUp(int type) {
    return type == kTypePppoe || type == kTypeBigPond || type == kTypeL2tp || type == kTypePptp;
}

// What the router's own status page tells of the WAN link, in the order it matters to the user:
// a missing cable first, then the dial-up connection, then the DHCP client and 802.1X login.
LinkState englishLinkState(const Pieces& v) {
    const std::optional<int> type = englishCode(v[kWanType]);
    const std::optional<int> dhcpButton = englishCode(v[kDhcpButton]);
    const std::optional<int> dhcpState = englishCode(v[kDhcpState]);
    // The page shows the DHCP client's state only beside one of its three buttons.
    const bool dhcpShown = dhcpButton && *dhcpButton >= 1 && *dhcpButton <= 3;
    if (dhcpShown && dhcpState == kDhcpUnplugged) {
        return LinkState::noCable;
    }
    if (!type) {
        return LinkState::unknown;
    }
    if (isDialUp(*type)) {
        switch (englishCode(v[kDialState]).value_or(-1)) {
            case kDialDown:
                return LinkState::offline;
            case kDialUp:
                return LinkState::up;
            case kDialConnecting:
                return LinkState::dialling;
            default:
                return LinkState::unknown;
        }
    }
    if (dhcpShown && dhcpState == kDhcpObtaining) {
        return LinkState::noServer;
    }
    if (*type == kTypeDot1xDynamic || *type == kTypeDot1xStatic) {
        const std::optional<int> button = englishCode(v[kDot1xButton]);
        const std::optional<int> login = englishCode(v[kDot1xState]);
        if (button == 1 || button == 2) {
            if (login == kDot1xNotLoggedIn) {
                return LinkState::offline;
            }
            if (login == kDot1xLoggingIn) {
                return LinkState::dialling;
            }
        }
    }
    const bool addressed = !v[kWanIp].empty() && v[kWanIp] != "0.0.0.0";
    const bool direct = *type == kTypeDynamic || *type == kTypeStatic ||
                        *type == kTypeDot1xDynamic || *type == kTypeDot1xStatic;
    return direct && addressed ? LinkState::up : LinkState::unknown;
}

void readEnglishStatus(std::string_view page, StatusReading& r) {
    if (const Pieces v = englishSection(page, kStatusMarker, kEnglishUptimeIndex + 1); !v.empty()) {
        r.routerUptimeSeconds = secondsCount(v[kEnglishUptimeIndex]);
    }
    if (const Pieces v = englishSection(page, kLanMarker, kLanMinimum); !v.empty()) {
        r.lanMac = v[0];
        r.lanIp = v[1];
        r.lanMask = v[2];
    }
    if (const Pieces v = englishSection(page, kWlanMarker, kWlanMinimum); !v.empty()) {
        // The router's page reads any radio value but 0 as on.
        if (const std::optional<int> radio = englishCode(v[0])) {
            r.radioOn = *radio != 0;
            r.wirelessState = std::string(*r.radioOn ? texts::kWirelessOn : texts::kWirelessOff);
        }
        r.ssid = v[1];
        r.channelCode = englishCode(v[2]);
        if (r.channelCode == kEnglishAutoChannel) {
            r.channel = channelText(texts::kChannelAuto, v[9]);
        } else if (r.channelCode) {
            // A fixed channel is what the router's page shows, and what the form wants back.
            r.channel = channelText(texts::kChannelFixed, v[2]);
        }
        r.modeCode = knownCode(englishCode(v[3]), kWirelessModeTexts);
        r.mode = textOf(r.modeCode, kWirelessModeTexts);
        r.widthCode = knownCode(englishCode(v[6]), kChannelWidthTexts);
        r.bandwidth = textOf(r.widthCode, kChannelWidthTexts);
        r.wdsCode = knownCode(englishCode(v[10]), kEnglishWdsTexts);
        r.wdsState = textOf(r.wdsCode, kEnglishWdsTexts);
    }
    if (const Pieces v = englishSection(page, kWanMarker, kWanMinimum); !v.empty()) {
        r.wanMac = v[kWanMac];
        r.wanIp = v[kWanIp];
        r.wanMask = v[kWanMask];
        r.wanGateway = v[kWanGateway];
        r.wanDns = v[kWanDns];
        r.wanUptime = v[kWanOnlineTime];
        r.wanAddress = r.wanIp;
        r.wanUptimeText = r.wanUptime;
        setLink(r, englishLinkState(v));
    }
}

FirmwareDialect pageDialect(std::string_view page, std::span<const std::string_view> witnesses,
                            FirmwareDialect known) {
    return recogniseDialect(page, witnesses).value_or(known);
}

// statistList: bytes received and sent, then packets received and sent. Both firmwares write
// plain numbers, the Chinese one each on a line of its own.
void readTraffic(std::string_view page, StatusReading& r) {
    constexpr std::size_t kCounters = 4;
    const Pieces p = r.dialect == FirmwareDialect::english
                         ? englishSection(page, kStatistMarker, kCounters)
                         : chineseSection(page, kStatistMarker, kCounters);
    if (p.empty()) {
        return;
    }
    std::array<std::optional<std::int64_t>, kCounters> counts;
    for (std::size_t i = 0; i < kCounters; ++i) {
        std::string_view value = p[i];
        while (!value.empty() && (value.front() == '\n' || value.front() == '\r' ||
                                  value.front() == ' ' || value.front() == '\t')) {
            value.remove_prefix(1);
        }
        while (!value.empty() && (value.back() == '\n' || value.back() == '\r' ||
                                  value.back() == ' ' || value.back() == '\t')) {
            value.remove_suffix(1);
        }
        counts[i] = secondsCount(value);
    }
    r.bytesReceived = counts[0];
    r.bytesSent = counts[1];
    r.packetsReceived = counts[2];
    r.packetsSent = counts[3];
}

}  // namespace

StatusReading readStatusPage(std::string_view page, FirmwareDialect knownDialect) {
    StatusReading reading;
    reading.dialect = pageDialect(page, kStatusWitnesses, knownDialect);
    if (reading.dialect == FirmwareDialect::english) {
        readEnglishStatus(page, reading);
    } else {
        readChineseStatus(page, reading);
    }
    readTraffic(page, reading);
    return reading;
}

void readNetworkPage(std::string_view page, StatusReading& reading) {
    std::optional<int> broadcast;
    if (pageDialect(page, kNetworkWitnesses, reading.dialect) == FirmwareDialect::english) {
        if (const Pieces v = englishSection(page, kNetworkMarker, kNetworkMinimum); !v.empty()) {
            // The router's form ticks its box for any value but 0.
            broadcast = englishCode(v[9]);
            if (broadcast) {
                broadcast = *broadcast != 0 ? 1 : 0;
            }
        }
    } else if (const Pieces p = chineseSection(page, kNetworkMarker, kNetworkMinimum); !p.empty()) {
        broadcast = chineseCode(p[9]);
    }
    reading.broadcastState = textOf(broadcast, kBroadcastTexts);
    if (reading.broadcastState) {
        reading.broadcastOn = broadcast == 1;
    }
}

void readStationPage(std::string_view page, StatusReading& reading) {
    // Without a station list the label keeps its caption.
    if (pageDialect(page, kStationWitnesses, reading.dialect) == FirmwareDialect::english) {
        if (const Pieces v = englishSection(page, kStationMarker, 1); !v.empty()) {
            reading.stationCount = std::string(texts::kStationCountPrefix) + v[0];
            reading.stationTotal = englishCode(v[0]);
        }
    } else if (const Pieces p = chineseSection(page, kStationMarker, 1); !p.empty()) {
        reading.stationCount = std::string(texts::kStationCountPrefix) + p[0];
        reading.stationTotal = chineseNumber(p[0]);
    }
    if (StationPage stations = readStationList(page); stations.total) {
        reading.stations = std::move(stations);
    }
}

}  // namespace routerdesk
