// The router's pages rendered from its state, byte for byte as the firmware writes them (GBK).
#include "tools/router-sim/router_pages.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstdio>
#include <vector>

#include "status/router_vocabulary.h"
#include "tools/router-sim/firmware_page.h"

namespace routerdesk::sim {
namespace {

using namespace script_values;

std::string array(std::string_view name, const Values& values, const OneLineArrays& oneLine) {
    // Arrays named in oneLine are written on a single line, and every other array is written with
    // one value per line.
    const bool single = oneLine.find(name) != oneLine.end();
    return renderScriptArray(name, values,
                             single ? ArrayLayout::oneLine : ArrayLayout::linePerValue);
}

// What the firmware shows for an address the provider has not handed out (link not up).
constexpr std::string_view kNoAddress = "0.0.0.0";

// The firmware's packet counters grow with time; any steady growth will do.
long long counter(const RouterState& state, long long base, long long perSecond) {
    // For example, with a base of 3000, 11 per second and 10 s of uptime, the counter is 3110.
    return base + perSecond * static_cast<long long>(state.systemUptime.count());
}

// The devices the router makes up: makers' blocks from the registry, the host names their
// systems send (none, or GBK, for some), one after the other as their count grows.
struct MadeUp {
    std::string_view block;  // the MAC's first three bytes
    std::string_view hostName;
};
constexpr std::array<MadeUp, 8> kMadeUpStations = {{
    {"A4-83-E7", "iPhone"},
    {"64-09-80", "MI9-xiaomi"},
    {"00-E0-FC", "HUAWEI_P30"},
    {"5C-0A-5B", "Galaxy-S10"},
    {"3C-97-0E", "DESKTOP-7Q2K1M"},
    {"A8-E3-EE", "PS4-5D21"},
    {"D8-BB-2C", ""},
    {"8C-16-45", "\xBF\xCD\xCC\xFC\xB5\xE7\xC4\xD4"},  // 客厅电脑
}};
constexpr std::array<MadeUp, 4> kMadeUpWired = {{
    {"00-11-32", "DiskStation"},
    {"10-BF-48", "\xCA\xE9\xB7\xBF\xCC\xA8\xCA\xBD\xBB\xFA"},  // 书房台式机
    {"B8-27-EB", "raspberrypi"},
    {"00-15-5D", "HYPER-V-VM"},
}};

template <std::size_t N>
Client madeUp(const std::array<MadeUp, N>& table, int index, std::string_view middle,
              int firstAddress) {
    // An index past the table wraps around, so the ninth station (index 8) reuses the first
    // maker's block and host name; its last MAC bytes still differ.
    const MadeUp& kind = table[static_cast<std::size_t>(index) % N];
    char mac[18];
    // The MAC is the block, the middle byte, then the index's high and low bytes. Station index 9
    // becomes "64-09-80-3C-00-09" at 192.168.1.109. The 18-byte buffer holds the 17 characters
    // plus the terminator.
    std::snprintf(mac, sizeof mac, "%.8s-%.2s-%02X-%02X", kind.block.data(), middle.data(),
                  (index >> 8) & 0xFF, index & 0xFF);
    Client client;
    client.mac = mac;
    client.hostName = std::string(kind.hostName);
    client.ip = "192.168.1." + std::to_string(firstAddress + index);
    return client;
}

// A two-hour lease renewed on the hour: the time left, "HH:MM:SS", as the page writes it.
std::string leaseLeft(const RouterState& state) {
    // The result stays between 3601 and 7200 seconds. At an uptime of 4000 s, 4000 % 3600 = 400
    // leaves 6800, which is written "01:53:20".
    const long long left = 7200 - state.systemUptime.count() % 3600;
    char text[16];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", left / 3600, left / 60 % 60,
                  left % 60);
    return text;
}

}  // namespace

long long trafficCounter(const RouterState& state, std::size_t index) {
    // at() throws std::out_of_range when index is past the end of either the base vector or the
    // per-second vector.
    return counter(state, state.trafficBase.at(index), state.trafficPerSecond.at(index));
}

int rateIndex(const RouterState& state) {
    // An explicit rate index in the state wins; otherwise the mode picks one.
    return state.rateIndex.value_or(state.mode >= 3 ? 71 : 11);  // 150 Mbit/s with 11n, else 54
}

std::vector<Client> routerClients(const RouterState& state) {
    std::vector<Client> clients;
    // Negative counts give no made-up devices, and counts above the maximum are cut to it.
    for (int i = 0; i < std::clamp(state.stationCount, 0, kMaxStations); ++i) {
        clients.push_back(madeUp(kMadeUpStations, i, "3C", 100));
    }
    // Wired devices come after the stations and are marked as off the radio, so the station page
    // leaves them out. Their addresses start at .60 and their MACs carry 7A as the middle byte, so
    // they stay apart from the stations' .100 and 3C.
    for (int i = 0; i < std::clamp(state.wiredCount, 0, kMaxWired); ++i) {
        Client wired = madeUp(kMadeUpWired, i, "7A", 60);
        wired.onWifi = false;
        clients.push_back(std::move(wired));
    }
    // The state's own clients always come last, after every made-up device, so their positions
    // shift as the made-up counts change.
    clients.insert(clients.end(), state.clients.begin(), state.clients.end());
    return clients;
}

StationArrays stationArrays(const RouterState& state, int page) {
    std::vector<Client> stations;
    // With the radio off no station is listed, and the count written in the host array is 0.
    if (state.radioOn) {
        std::ranges::copy_if(routerClients(state), std::back_inserter(stations),
                             [](const Client& client) { return client.onWifi; });
    }
    const int count = static_cast<int>(stations.size());
    StationArrays arrays;
    arrays.host = {n(count), n(page), n(kStationsPerPage), n(5000), n(4)};
    // This is computed in long long so that an extreme page number cannot overflow. Page 0 or a
    // negative page gives a range that ends at or before 0, and a page past the last one starts at
    // or beyond count; both list nothing.
    const long long first = (static_cast<long long>(page) - 1) * kStationsPerPage;
    for (long long i = std::max(0LL, first);
         i < std::min<long long>(count, first + kStationsPerPage); ++i) {
        // The index is the station's position in the whole list, not on the page. Its counters
        // therefore stay the same whichever page shows it, and two stations never share the same
        // growth rates.
        const int index = static_cast<int>(i);
        arrays.list.push_back(q(stations[static_cast<std::size_t>(i)].mac));
        arrays.list.push_back(n(5));  // associated and authorised
        arrays.list.push_back(n(counter(state, 3'000 + 1'000LL * index, 11 + index)));  // received
        arrays.list.push_back(n(counter(state, 2'000 + 700LL * index, 9 + index)));     // sent
    }
    return arrays;
}

DhcpArrays dhcpArrays(const RouterState& state) {
    DhcpArrays arrays;
    int count = 0;
    // Only leased clients are listed, wired ones included. The count written into para is the
    // number listed, not the number of devices. Every entry shows the same time left on its lease.
    for (const Client& client : routerClients(state)) {
        if (!client.leased) {
            continue;
        }
        ++count;
        arrays.list.push_back(q(client.hostName));
        arrays.list.push_back(q(client.mac));
        arrays.list.push_back(q(client.ip));
        arrays.list.push_back(q(leaseLeft(state)));
    }
    arrays.para = {n(count), n(4)};
    return arrays;
}

std::string renderDhcpClientsPage(const RouterState& state, const OneLineArrays& oneLine) {
    const DhcpArrays dhcp = dhcpArrays(state);
    // 客户端列表
    return renderFirmwarePage(
        {array(kDhcpListArray, dhcp.list, oneLine), array(kDhcpParaArray, dhcp.para, oneLine)},
        "<CENTER><B>\xBF\xCD\xBB\xA7\xB6\xCB\xC1\xD0\xB1\xED</B></CENTER>");
}

std::string formatOnlineTime(std::chrono::seconds time) {
    // Negative times are shown as zero. For example, 90061 s is written "1 day(s) 01:01:01".
    const long long total = std::max<long long>(0, time.count());
    char text[48];
    std::snprintf(text, sizeof text, "%lld day(s) %02lld:%02lld:%02lld", total / 86400,
                  total / 3600 % 24, total / 60 % 60, total % 60);
    return text;
}

std::string renderStatusPage(const RouterState& state, const OneLineArrays& oneLine) {
    const Values status = {n(1),
                           n(1),
                           n(22),
                           n(20),
                           n(0),
                           q("3.16.9 Build 130415 Rel.53288n"),
                           q("WR745N v1 00000000"),
                           n(state.systemUptime.count())};
    const Values lan = {q(state.lanMac), q(state.lanIp), q(state.lanMask)};
    const Values wlan = {n(state.radioOn ? 1 : 0),
                         q(state.ssid),
                         n(std::max(state.channel, 0)),
                         n(state.mode),
                         q(state.wlanMac),
                         q(state.lanIp),
                         n(state.width),
                         n(8),
                         n(rateIndex(state)),
                         n(state.currentChannel),
                         n(state.wdsState)};
    Values statist;
    // One counter is written per base entry, so the per-second vector must be at least as long as
    // the base vector or at() throws.
    for (std::size_t i = 0; i < state.trafficBase.size(); ++i) {
        statist.push_back(n(trafficCounter(state, i)));
    }

    const bool up = state.wanLink == WanLink::up;
    const std::string dns = up ? state.dns1 + " , " + state.dns2
                               : std::string(kNoAddress) + " , " + std::string(kNoAddress);
    const Values wan = {n(up ? 4 : 3),
                        q(state.wanMac),
                        q(up ? std::string_view(state.wanIp) : kNoAddress),
                        n(2),  // connection type: PPPoE, the one that dials
                        q(up ? std::string_view(state.wanMask) : kNoAddress),
                        n(0),
                        n(0),
                        q(up ? std::string_view(state.wanGateway) : kNoAddress),
                        n(1),
                        n(0),
                        n(0),
                        q(dns),
                        q(formatOnlineTime(up ? state.onlineTime : std::chrono::seconds{0})),
                        n(static_cast<int>(state.wanLink)),
                        n(0),
                        n(0),
                        n(0),
                        n(0),
                        n(0),
                        n(1500),
                        n(0)};

    // 运行状态
    return renderFirmwarePage(
        {array(kStatusArray, status, oneLine), array(kLanArray, lan, oneLine),
         array(kWlanArray, wlan, oneLine), array(kStatistArray, statist, oneLine),
         array(kWanArray, wan, oneLine)},
        "<CENTER><B>\xD4\xCB\xD0\xD0\xD7\xB4\xCC\xAC</B></CENTER>");
}

std::string renderWlanNetworkPage(const RouterState& state, const OneLineArrays& oneLine) {
    // The thirty slots start at 0, and slots this function does not set stay 0.
    Values wlan(30, n(0));
    wlan[0] = n(1);
    wlan[1] = n(1);
    wlan[2] = n(11);  // region: China
    wlan[3] = q(state.ssid);
    wlan[4] = n(13);  // channels of the region
    wlan[5] = n(2);   // wlMode: access point
    wlan[7] = n(state.mode);
    wlan[8] = n(state.radioOn ? 1 : 0);
    wlan[9] = n(state.broadcastOn ? 1 : 0);
    wlan[10] = n(std::max(state.channel, 0));
    wlan[11] = n(state.width);
    // Any nonzero WDS state is written as 1.
    wlan[22] = n(state.wdsState == 0 ? 0 : 1);  // bridge (WDS) switched on
    wlan[23] = q("");                           // bridged SSID
    wlan[24] = q("");                           // bridged BSSID
    wlan[25] = n(1);                            // key type
    wlan[26] = n(1);                            // WEP key index
    wlan[27] = q("");                           // key
    // 无线网络基本设置
    return renderFirmwarePage(
        {array(kWlanArray, wlan, oneLine)},
        "<CENTER><B>\xCE\xDE\xCF\xDF\xCD\xF8\xC2\xE7\xBB\xF9\xB1\xBE\xC9\xE8\xD6"
        "\xC3</B></CENTER>");
}

std::string renderWlanStationPage(const RouterState& state, int page,
                                  const OneLineArrays& oneLine) {
    // The page number goes straight to stationArrays; a page outside the list gives an empty host
    // list rather than an error.
    const StationArrays stations = stationArrays(state, page);
    // 无线网络主机状态
    return renderFirmwarePage({array(kWlanHostArray, stations.host, oneLine),
                               array(kHostListArray, stations.list, oneLine)},
                              "<CENTER><B>\xCE\xDE\xCF\xDF\xCD\xF8\xC2\xE7\xD6\xF7\xBB\xFA\xD7\xB4"
                              "\xCC\xAC</B></CENTER>");
}

std::string loginFailedPage() {
    // 登录失败 / 用户名或密码错误，请重新输入。
    return "<HTML>\r\n<HEAD>\r\n<META http-equiv=Content-Type content=\"text/html; "
           "charset=gb2312\">\r\n<TITLE>401 Unauthorized</TITLE>\r\n</HEAD>\r\n<BODY>\r\n"
           "<CENTER><H2>\xB5\xC7\xC2\xBC\xCA\xA7\xB0\xDC</H2>\r\n"
           "\xD3\xC3\xBB\xA7\xC3\xFB\xBB\xF2\xC3\xDC\xC2\xEB\xB4\xED\xCE\xF3\xA3\xAC\xC7\xEB\xD6"
           "\xD8\xD0\xC2\xCA\xE4\xC8\xEB\xA1\xA3</CENTER>\r\n</BODY>\r\n</HTML>\r\n";
}

std::string englishLoginFailedPage() {
    // This page declares iso-8859-1 and is plain ASCII. UTF-8 shaping leaves its META as it is and
    // only changes the header's Content-Type.
    return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \r\n"
           "  \"http://www.w3.org/TR/html4/loose.dtd\">\r\n"
           "<HTML>\r\n"
           "<HEAD>\r\n"
           "<TITLE>Login Incorrect</TITLE>\r\n"
           "<META http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\r\n"
           "<STYLE type=\"text/css\">\r\n"
           "body, p {\r\n"
           "\tfont-family:Arial;\r\n"
           "\tfont-size:14px;\r\n"
           "\tline-height:180%;\r\n"
           "\ttext-align:left;\r\n"
           "}\r\n"
           "h1 {\r\n"
           "\ttext-align:left;\r\n"
           "\tfont-size:30px;\r\n"
           "\tline-height:normal;\r\n"
           "\tcolor:#0068B1\r\n"
           "}\r\n"
           "#errorbody {\r\n"
           "\twidth:620px;\r\n"
           "\tdisplay:block;\r\n"
           "\tpadding-top:5em\r\n"
           "}\r\n"
           "</STYLE>\r\n"
           "</HEAD>\r\n"
           "<BODY>\r\n"
           "<DIV align=\"center\">\r\n"
           "  <DIV id=\"errorbody\">\r\n"
           "    <H1>Username or Password is incorrect.<BR>\r\n"
           "      Please refer to the troubleshooting below:</H1>\r\n"
           "    <BR>\r\n"
           "    <P> <B><FONT size=\"4\">Is the &quot;Caps Lock&quot; enabled on your "
           "keyboard?</FONT></B> <BR>\r\n"
           "      The username and password must be lowercase, please ensure that the &quot;Caps "
           "Lock&quot; LED is disabled on your keyboard and try again.</P>\r\n"
           "    <P><B><FONT size=\"4\">Forgot your username or password?</FONT></B><BR>\r\n"
           "      Please reset the device to the factory default settings if you have forgotten "
           "your username or password. The default username and password are both set as "
           "<B>&quot;admin&quot;</B>.<BR>\r\n"
           "      <B><FONT color=#ee0000>Note: The settings will be restored to factory default "
           "after the resetting.</FONT></B></P>\r\n"
           "    <P><B><FONT size=\"4\">How to restore the device to the factory default "
           "settings?</FONT></B><BR>\r\n"
           "      Firstly locate the reset button on the rear panel of the unit, whilst the device "
           "is powered on press and hold the <B>reset</B> button for more than 5 seconds, the "
           "device will then reboot and restore itself to the factory default settings. </P>\r\n"
           "  </DIV>\r\n"
           "</DIV>\r\n"
           "</BODY>\r\n"
           "</HTML>";
}

std::string notFoundPage() {
    // 页面不存在
    return "<HTML>\r\n<HEAD>\r\n<META http-equiv=Content-Type content=\"text/html; "
           "charset=gb2312\">\r\n<TITLE>404 Not Found</TITLE>\r\n</HEAD>\r\n<BODY>\r\n"
           "<CENTER><H2>\xD2\xB3\xC3\xE6\xB2\xBB\xB4\xE6\xD4\xDA</H2></CENTER>\r\n</BODY>\r\n"
           "</HTML>\r\n";
}

std::string rebootPage(bool restarting) {
    // 重启路由器 / 正在重启……
    const std::string_view text =
        restarting ? "\xD5\xFD\xD4\xDA\xD6\xD8\xC6\xF4\xA1\xAD\xA1\xAD"
                   : "<FORM action=\"SysRebootRpm.htm\" method=\"get\"><INPUT name=\"Reboot\" "
                     "type=\"submit\" value=\"\xD6\xD8\xC6\xF4\xC2\xB7\xD3\xC9\xC6\xF7\"></FORM>";
    // Neither form of the page carries script arrays, so the array list is empty.
    return renderFirmwarePage({}, text);
}

std::string indexPage() {
    // The index page links the three pages, one per line with CRLF between them, and it too has no
    // script arrays.
    const auto link = [](std::string_view target, std::string_view name) {
        return "<A href=\"" + std::string(target) + "\">" + std::string(name) + "</A>";
    };
    return renderFirmwarePage({}, link(kStatusPage, "StatusRpm") + "\r\n" +
                                      link(kWlanNetworkPage, "WlanNetworkRpm") + "\r\n" +
                                      link(kWlanStationPage, "WlanStationRpm"));
}

}  // namespace routerdesk::sim
