// The router's words: its pages, the forms it takes, the script arrays its pages carry and what
// its codes mean. The reading, the commands and the simulator spell them all from here.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "core/router_status.h"
#include "status/status_texts.h"

namespace routerdesk {

namespace vocabulary_detail {

// The bytes of `Pieces` one after the other, kept in static storage: a target or marker made of
// the words below stays a constant, and each word is written once.
template <const std::string_view&... Pieces>
struct Joined {
    static constexpr std::size_t kSize = (Pieces.size() + ... + 0);
    static constexpr std::array<char, kSize> kBytes = [] {
        std::array<char, kSize> bytes{};
        std::size_t at = 0;
        for (const std::string_view piece : {Pieces...}) {
            for (const char c : piece) {
                bytes[at++] = c;
            }
        }
        return bytes;
    }();
    static constexpr std::string_view kText{kBytes.data(), kBytes.size()};
};

}  // namespace vocabulary_detail

template <const std::string_view&... Pieces>
inline constexpr std::string_view kJoined = vocabulary_detail::Joined<Pieces...>::kText;

// ---- Pages ----------------------------------------------------------------------------------
// The router answers a page and the form on it at the same path; a form's fields come as the
// query.

// The running state: LAN, wireless radio and WAN link. Its form dials and hangs up.
inline constexpr std::string_view kStatusPage = "/userRpm/StatusRpm.htm";
// The wireless settings: the SSID, whether it is broadcast, the radio switch. Its form saves
// them all at once.
inline constexpr std::string_view kWlanNetworkPage = "/userRpm/WlanNetworkRpm.htm";
// The connected stations, listed a page at a time; every page opens with the total.
inline constexpr std::string_view kWlanStationPath = "/userRpm/WlanStationRpm.htm";
inline constexpr std::string_view kFirstStationPageQuery = "?Page=1";
inline constexpr std::string_view kWlanStationPage =
    kJoined<kWlanStationPath, kFirstStationPageQuery>;
// Page N of the station list is kWlanStationPath + kStationPageQuery + N.
inline constexpr std::string_view kStationPageQuery = "?Page=";
// The DHCP server's leases: host name, MAC, address and time left, one row a client.
inline constexpr std::string_view kDhcpClientsPage = "/userRpm/AssignedIpAddrListRpm.htm";

// The restart page: its form's one button restarts the router whatever value it sends.
inline constexpr std::string_view kRebootPage = "/userRpm/SysRebootRpm.htm";
inline constexpr std::string_view kRebootQuery = "?Reboot=";  // then the form-encoded caption
// The caption the request carries, in the words of the firmware's other buttons.
inline constexpr std::string_view kRebootCaption =
    "\xD6\xD8\xC6\xF4\xC2\xB7\xD3\xC9\xC6\xF7";  // 重启路由器

// ---- The status page's dial form --------------------------------------------------------------
// The firmware's buttons submit their own captions, as its page sends them: GBK, percent-encoded,
// a blank between the two characters. "wan=1" is the first, here the only, WAN port.
inline constexpr std::string_view kHangUpQuery = "?Disconnect=%B6%CF%20%CF%DF&wan=1";  // 断 线
inline constexpr std::string_view kDialQuery = "?Connect=%C1%AC%20%BD%D3&wan=1";       // 连 接
inline constexpr std::string_view kHangUpTarget = kJoined<kStatusPage, kHangUpQuery>;
inline constexpr std::string_view kDialTarget = kJoined<kStatusPage, kDialQuery>;

// ---- The wireless settings form ----------------------------------------------------------------
// A save goes out with every field the router's own page sends: the firmware switches off what a
// save leaves out (the radio without "ap", the broadcast without "broadcast").
inline constexpr std::string_view kWirelessFormSsid = "?ssid1=";  // then the form-encoded SSID
// The router works as an access point, not as a bridge or repeater.
inline constexpr std::string_view kWirelessFormAccessPoint = "&wlMode=2";
inline constexpr std::string_view kWirelessFormChannel = "&channel=";
inline constexpr std::string_view kWirelessFormMode = "&mode=";
inline constexpr std::string_view kWirelessFormWidth = "&chanWidth=";
inline constexpr std::string_view kWirelessFormRadioOn = "&ap=1";
inline constexpr std::string_view kWirelessFormBroadcastOn = "&broadcast=2";
// No WDS bridge and no WEP key, as the page leaves them; then the Save button's own caption,
// without which the router only shows the page again.
inline constexpr std::string_view kWirelessFormTail =
    "&brlssid=&brlbssid=&keytype=1&wepindex=1&keytext=&Save=%B1%A3+%B4%E6";  // 保 存

// ---- Script arrays --------------------------------------------------------------------------
// A page carries its values ahead of its HTML, one script array a block:
// "var NAME = new Array(" values ");".
inline constexpr std::string_view kStatusArray = "statusPara";    // versions, uptime
inline constexpr std::string_view kLanArray = "lanPara";          // LAN MAC, address, mask
inline constexpr std::string_view kStatistArray = "statistList";  // traffic counters
inline constexpr std::string_view kWanArray = "wanPara";          // WAN link, addresses, time
// The status page's radio, SSID, channel, mode, width and WDS state; on the network page the
// wireless form's fields, the broadcast switch among them.
inline constexpr std::string_view kWlanArray = "wlanPara";
// The station page: its count, page number and page size, then the stations on this page.
inline constexpr std::string_view kWlanHostArray = "wlanHostPara";
inline constexpr std::string_view kHostListArray = "hostList";
// The DHCP page: the leases a row each, then their count and the values a row holds.
inline constexpr std::string_view kDhcpListArray = "DHCPDynList";
inline constexpr std::string_view kDhcpParaArray = "DHCPDynPara";

inline constexpr std::string_view kArrayDeclaration = "var ";
inline constexpr std::string_view kArrayAssignment = " =";
inline constexpr std::string_view kNewArray = " new Array";
inline constexpr std::string_view kArrayOpen = "(";
inline constexpr std::string_view kArrayEnd = ");";

// "var NAME = new Array": the array NAME up to its parenthesis.
template <const std::string_view& Name>
inline constexpr std::string_view kArrayDeclared =
    kJoined<kArrayDeclaration, Name, kArrayAssignment, kNewArray>;
// "var NAME = new Array(": where the first value of the array NAME starts.
template <const std::string_view& Name>
inline constexpr std::string_view kArrayValues = kJoined<kArrayDeclared<Name>, kArrayOpen>;

// Where each reading starts. The Chinese LAN and wireless sections start before the parenthesis
// and strip it off the first value, as the window has always read them.
inline constexpr std::string_view kChineseLanMarker = kArrayDeclared<kLanArray>;
inline constexpr std::string_view kChineseWlanMarker = kArrayDeclared<kWlanArray>;
inline constexpr std::string_view kStatusMarker = kArrayValues<kStatusArray>;
inline constexpr std::string_view kLanMarker = kArrayValues<kLanArray>;
inline constexpr std::string_view kWlanMarker = kArrayValues<kWlanArray>;
inline constexpr std::string_view kWanMarker = kArrayValues<kWanArray>;
inline constexpr std::string_view kStatistMarker = kArrayValues<kStatistArray>;
// The network page's one array, found with or without its "var ".
inline constexpr std::string_view kNetworkMarker =
    kJoined<kWlanArray, kArrayAssignment, kNewArray, kArrayOpen>;
// The station and DHCP pages' arrays, read as records.
inline constexpr std::string_view kWlanHostMarker = kArrayValues<kWlanHostArray>;
inline constexpr std::string_view kHostListMarker = kArrayValues<kHostListArray>;
inline constexpr std::string_view kDhcpListMarker = kArrayValues<kDhcpListArray>;
inline constexpr std::string_view kDhcpParaMarker = kArrayValues<kDhcpParaArray>;
// The station page's first array, whatever a firmware names it: its first value is the count.
inline constexpr std::string_view kStationMarker = kJoined<kNewArray, kArrayOpen>;

// ---- Codes ----------------------------------------------------------------------------------
// A value the router writes as a code, and the text the window shows for it.
struct CodeText {
    int code;
    std::string_view text;
};

// wlanPara[0] on the status page: the radio.
inline constexpr std::array kWirelessStateTexts = {CodeText{0, texts::kWirelessOff},
                                                   CodeText{1, texts::kWirelessOn}};
// wlanPara[3]: which 802.11 standards the radio speaks. The wireless form takes the same codes.
inline constexpr int kMixedBgnMode = 5;
inline constexpr std::array kWirelessModeTexts = {
    CodeText{1, "11b only"}, CodeText{2, "11g only"}, CodeText{3, "11n only"},
    CodeText{4, "11bg mixed"}, CodeText{kMixedBgnMode, "11bgn mixed"}};
// wlanPara[6]: the channel width, which the wireless form takes as the same codes.
inline constexpr int kAutoWidth = 2;
inline constexpr std::array kChannelWidthTexts = {
    CodeText{1, "20MHz"}, CodeText{kAutoWidth, texts::kWidthAuto}, CodeText{3, "40MHz"}};
// wlanPara[10]: how far the WDS bridge got. The two firmwares count its steps differently.
inline constexpr std::array kChineseWdsTexts = {
    CodeText{0, texts::kWdsOff},  CodeText{1, texts::kWdsInit},  CodeText{2, texts::kWdsScan},
    CodeText{3, texts::kWdsAuth}, CodeText{4, texts::kWdsAssoc}, CodeText{5, texts::kWdsRun}};
inline constexpr std::array kEnglishWdsTexts = {
    CodeText{0, texts::kWdsInit}, CodeText{1, texts::kWdsScan},  CodeText{2, texts::kWdsJoin},
    CodeText{3, texts::kWdsAuth}, CodeText{4, texts::kWdsAssoc}, CodeText{5, texts::kWdsRun},
    CodeText{6, texts::kWdsOff}};
// wlanPara[9] on the network page: whether the SSID is broadcast.
inline constexpr std::array kBroadcastTexts = {CodeText{1, texts::kBroadcastOn},
                                               CodeText{0, texts::kBroadcastOff}};

// The channel code that means "pick the channel yourself". The English firmware writes 15 for
// it: its 0 is a fixed channel of its own.
inline constexpr int kChineseAutoChannel = 0;
inline constexpr int kEnglishAutoChannel = 15;

constexpr int autoChannelCode(FirmwareDialect dialect) {
    return dialect == FirmwareDialect::english ? kEnglishAutoChannel : kChineseAutoChannel;
}

}  // namespace routerdesk
