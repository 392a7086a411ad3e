// The status outputs. The JSON and Prometheus writers take the reading, raw codes included; the
// text takes the fields, so that it says exactly what the window would.
#include "cli/status_output.h"

#include <charconv>
#include <cstdio>
#include <ctime>

#include "cli/json_text.h"
#include "platform/gbk.h"
#include "ui/layout/window_layout.h"

namespace routerdesk::cli {
namespace {

using layout::ControlLayout;
using layout::Rect;
using layout::WindowLayout;

// The inner rectangle counts as inside when its centre lies in the outer one, with the right and
// bottom edges excluded. For example, outer {0,0,100,50} and inner {90,40,30,20} have centre
// (105,50), which is outside.
bool inside(const Rect& outer, const Rect& inner) {
    const int x = inner.x + inner.width / 2;
    const int y = inner.y + inner.height / 2;
    return x >= outer.x && x < outer.x + outer.width && y >= outer.y && y < outer.y + outer.height;
}

// The group box a control sits in on the screen: the layout's parents follow the original
// window's nesting, which is not always the group the control is drawn in.
const ControlLayout* groupOf(const WindowLayout& window, const ControlLayout& control) {
    // Returns the first group box, in window.controls order, that holds the control's centre, or
    // nullptr when none does.
    const Rect place = layout::windowRect(window, control);
    for (const ControlLayout& group : window.controls) {
        if (group.kind == layout::ControlKind::groupBox &&
            inside(layout::windowRect(window, group), place)) {
            return &group;
        }
    }
    return nullptr;
}

// The caption a field goes by in the output: its group's and its row's ("LAN口状态 IP地址"),
// or nothing for a label that says what it is itself.
std::string captionOf(const WindowLayout& window, const ControlLayout& control) {
    // Labels get no caption.
    if (control.kind == layout::ControlKind::label) {
        return {};
    }
    std::string caption;
    // The caption is the group's caption and a space, then the row's caption; without a group it
    // is the row's caption alone.
    if (const ControlLayout* group = groupOf(window, control)) {
        caption = outputText(layout::trimmedCaption(group->text));
        caption += ' ';
    }
    caption += outputText(layout::rowCaptionOf(window, control));
    return caption;
}

// These two fields are left out of the watch state, so changes to them never print a watch line.
bool showsState(Field field) {
    return field != Field::newSsidBox && field != Field::wanUptimeBox;
}

// ---- JSON -------------------------------------------------------------------------------------

std::string textValue(const std::optional<std::string>& gbk) {
    // Router texts are GBK and become UTF-8 JSON strings; an absent text is null.
    return gbk ? jsonString(outputText(*gbk)) : "null";
}

template <typename Number>
std::string numberValue(const std::optional<Number>& value) {
    return value ? std::to_string(*value) : "null";
}

// Gives true, false, or null when the reading has no value.
std::string boolValue(const std::optional<bool>& value) {
    return value ? (*value ? "true" : "false") : "null";
}

// The same names serve as the JSON link state and as the Prometheus state label.
std::string_view linkStateName(LinkState state) {
    switch (state) {
        case LinkState::up:
            return "up";
        case LinkState::offline:
            return "offline";
        case LinkState::noCable:
            return "noCable";
        case LinkState::noServer:
            return "noServer";
        case LinkState::dialling:
            return "dialling";
        case LinkState::unknown:
            break;
    }
    return "unknown";
}

// Lists the six states linkStateName names, in a fixed order. Every scrape writes one
// routerdesk_wan_link_state sample for each of them.
constexpr std::array kLinkStates = {LinkState::up,       LinkState::offline,  LinkState::noCable,
                                    LinkState::noServer, LinkState::dialling, LinkState::unknown};

// ---- Prometheus -------------------------------------------------------------------------------

std::string labelValue(std::string_view utf8) {
    // Escapes a Prometheus label value: backslash, quote and newline are escaped, and every other
    // byte, UTF-8 included, passes unchanged.
    std::string out;
    for (const char c : utf8) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

// Builds the Prometheus text format. family writes the HELP and TYPE lines and sample writes one
// value line, so each family's call must come before its samples.
class Exposition {
  public:
    void family(std::string_view name, std::string_view type, std::string_view help) {
        text_ += "# HELP ";
        text_ += name;
        text_ += ' ';
        text_ += help;
        text_ += "\n# TYPE ";
        text_ += name;
        text_ += ' ';
        text_ += type;
        text_ += '\n';
    }
    void sample(std::string_view name, std::string_view labels, long long value) {
        text_ += name;
        if (!labels.empty()) {
            text_ += '{';
            text_ += labels;
            text_ += '}';
        }
        text_ += ' ';
        text_ += std::to_string(value);
        text_ += '\n';
    }
    template <typename Number>
    void single(std::string_view name, std::string_view type, std::string_view help,
                const std::optional<Number>& value) {
        // An absent value leaves out the whole family, not only its sample.
        if (value) {
            family(name, type, help);
            // Casting to long long turns a bool into 0 or 1.
            sample(name, {}, static_cast<long long>(*value));
        }
    }
    std::string take() { return std::move(text_); }

  private:
    std::string text_;
};

}  // namespace

std::string outputText(std::string_view gbk) {
    std::string kept;
    kept.reserve(gbk.size());
    for (const char c : gbk) {
        if (c != '\n' && c != '\r') {
            kept += c;
        }
    }
    // The blanks the page puts around a value are layout, not part of it.
    const std::size_t first = kept.find_first_not_of(' ');
    const std::size_t last = kept.find_last_not_of(' ');
    return first == std::string::npos
               ? std::string()
               : gbkToUtf8(std::string_view(kept).substr(first, last - first + 1));
}

// Writes one line per field control, in layout order, skipping newSsidBox. The colon is written
// only after a non-empty caption.
std::string statusText(const FieldTexts& fields) {
    const WindowLayout& window = layout::mainWindowLayout();
    std::string text;
    for (const ControlLayout& control : window.controls) {
        if (!control.field || *control.field == Field::newSsidBox) {
            continue;
        }
        const std::string caption = captionOf(window, control);
        text += caption;
        if (!caption.empty()) {
            text += "\xEF\xBC\x9A";  // ：
        }
        text += outputText(fields[static_cast<std::size_t>(*control.field)]);
        text += '\n';
    }
    return text;
}

// Parses "D day(s) H:M:S" after any leading spaces or newlines. For example, "2 day(s) 03:04:05"
// gives ((2*24+3)*60+4)*60+5 = 183845. Anything after the seconds, a trailing space included,
// gives nullopt.
std::optional<std::int64_t> onlineSeconds(std::string_view text) {
    const auto number = [&](std::string_view& rest, std::int64_t& value) {
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        // A minus sign parses but is refused by value < 0, as is text with no digits.
        if (error != std::errc{} || end == rest.data() || value < 0) {
            return false;
        }
        rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
        return true;
    };
    std::string_view rest = text;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\n')) {
        rest.remove_prefix(1);
    }
    std::int64_t days = 0, hours = 0, minutes = 0, seconds = 0;
    if (!number(rest, days) || !rest.starts_with(" day(s) ")) {
        return std::nullopt;
    }
    // Eight is the length of " day(s) ".
    rest.remove_prefix(8);
    if (!number(rest, hours) || !rest.starts_with(':')) {
        return std::nullopt;
    }
    rest.remove_prefix(1);
    if (!number(rest, minutes) || !rest.starts_with(':')) {
        return std::nullopt;
    }
    rest.remove_prefix(1);
    // With these ranges checked, the sum stays far below the int64 limit.
    if (!number(rest, seconds) || !rest.empty() || days > 100000 || hours > 23 || minutes > 59 ||
        seconds > 59) {
        return std::nullopt;
    }
    return ((days * 24 + hours) * 60 + minutes) * 60 + seconds;
}

std::string statusJson(const StatusReading& r, std::string_view router) {
    // Each coded setting is written as its raw code next to the router's text for it.
    const auto coded = [](const std::optional<int>& code, const std::optional<std::string>& text) {
        return "{\"code\": " + numberValue(code) + ", \"text\": " + textValue(text) + "}";
    };
    const auto switched = [](const std::optional<bool>& on,
                             const std::optional<std::string>& text) {
        return "{\"on\": " + boolValue(on) + ", \"text\": " + textValue(text) + "}";
    };
    // The seconds come from wanUptimeText and are null when it does not parse; the text written
    // beside them is r.wanUptime.
    const std::optional<std::int64_t> online =
        r.wanUptimeText ? onlineSeconds(*r.wanUptimeText) : std::nullopt;
    std::string j = "{\n";
    j += "  \"schemaVersion\": 1,\n";
    // The firmware is "english" for the english dialect and "chinese" for any other.
    j += "  \"router\": {\"address\": " + jsonString(router) + ", \"firmware\": \"" +
         (r.dialect == FirmwareDialect::english ? "english" : "chinese") +
         "\", \"uptimeSeconds\": " + numberValue(r.routerUptimeSeconds) + "},\n";
    j += "  \"lan\": {\"mac\": " + textValue(r.lanMac) + ", \"ip\": " + textValue(r.lanIp) +
         ", \"mask\": " + textValue(r.lanMask) + "},\n";
    j += "  \"wireless\": {\n";
    j += "    \"radio\": " + switched(r.radioOn, r.wirelessState) + ",\n";
    j += "    \"ssid\": " + textValue(r.ssid) + ",\n";
    j += "    \"channel\": " + coded(r.channelCode, r.channel) + ",\n";
    j += "    \"mode\": " + coded(r.modeCode, r.mode) + ",\n";
    j += "    \"bandwidth\": " + coded(r.widthCode, r.bandwidth) + ",\n";
    j += "    \"wds\": " + coded(r.wdsCode, r.wdsState) + ",\n";
    j += "    \"broadcast\": " + switched(r.broadcastOn, r.broadcastState) + ",\n";
    j += "    \"stations\": {\"count\": " + numberValue(r.stationTotal) +
         ", \"text\": " + textValue(r.stationCount) + "}\n";
    j += "  },\n";
    j += "  \"wan\": {\n";
    j += "    \"mac\": " + textValue(r.wanMac) + ",\n";
    j += "    \"ip\": " + textValue(r.wanIp) + ",\n";
    j += "    \"mask\": " + textValue(r.wanMask) + ",\n";
    j += "    \"gateway\": " + textValue(r.wanGateway) + ",\n";
    j += "    \"dns\": " + textValue(r.wanDns) + ",\n";
    j += "    \"uptime\": {\"seconds\": " + numberValue(online) +
         ", \"text\": " + textValue(r.wanUptime) + "},\n";
    j += "    \"link\": {\"state\": \"" + std::string(linkStateName(r.linkState)) +
         "\", \"text\": " + textValue(r.wanLink ? std::optional(r.wanLink->text) : std::nullopt) +
         "},\n";
    j += "    \"traffic\": {\"bytesReceived\": " + numberValue(r.bytesReceived) +
         ", \"bytesSent\": " + numberValue(r.bytesSent) +
         ", \"packetsReceived\": " + numberValue(r.packetsReceived) +
         ", \"packetsSent\": " + numberValue(r.packetsSent) + "}\n";
    j += "  }\n}\n";
    return j;
}

// A null reading writes only routerdesk_up 0.
std::string statusPrometheus(const StatusReading* r) {
    Exposition out;
    out.family("routerdesk_up", "gauge",
               "Whether the router answered the status page and took the login (1) or not (0).");
    out.sample("routerdesk_up", {}, r != nullptr ? 1 : 0);
    if (r == nullptr) {
        return out.take();
    }
    out.family("routerdesk_wan_link_up", "gauge", "Whether the WAN (broadband) link is up.");
    out.sample("routerdesk_wan_link_up", {}, r->linkState == LinkState::up ? 1 : 0);
    out.family("routerdesk_wan_link_state", "gauge",
               "The WAN link's state as the router tells it: 1 for the current one.");
    for (const LinkState state : kLinkStates) {
        out.sample("routerdesk_wan_link_state",
                   "state=\"" + std::string(linkStateName(state)) + "\"",
                   r->linkState == state ? 1 : 0);
    }
    out.single("routerdesk_wan_uptime_seconds", "gauge", "How long the WAN link has been up.",
               r->wanUptimeText ? onlineSeconds(*r->wanUptimeText) : std::nullopt);
    out.single("routerdesk_router_uptime_seconds", "gauge", "Seconds since the router started.",
               r->routerUptimeSeconds);
    out.single("routerdesk_wireless_stations", "gauge",
               "Wireless stations connected, on all pages of the station list.", r->stationTotal);
    out.single("routerdesk_wireless_radio_on", "gauge", "Whether the wireless radio is on.",
               r->radioOn);
    out.single("routerdesk_wireless_ssid_broadcast", "gauge", "Whether the SSID is broadcast.",
               r->broadcastOn);
    // The SSID is written as the label of an info metric whose value is always 1.
    if (r->ssid) {
        out.family("routerdesk_wireless_info", "gauge", "The wireless network's SSID, as a label.");
        out.sample("routerdesk_wireless_info", "ssid=\"" + labelValue(outputText(*r->ssid)) + "\"",
                   1);
    }
    out.single("routerdesk_wan_received_bytes_total", "counter",
               "Bytes received on the WAN port since the router started.", r->bytesReceived);
    out.single("routerdesk_wan_sent_bytes_total", "counter",
               "Bytes sent on the WAN port since the router started.", r->bytesSent);
    out.single("routerdesk_wan_received_packets_total", "counter",
               "Packets received on the WAN port since the router started.", r->packetsReceived);
    out.single("routerdesk_wan_sent_packets_total", "counter",
               "Packets sent on the WAN port since the router started.", r->packetsSent);
    return out.take();
}

// The router entry comes first, then each field control that showsState allows, in layout order.
// Entry i therefore pairs the same field from one pass to the next.
WatchState watchState(const FieldTexts& fields, std::string_view passLine) {
    const WindowLayout& window = layout::mainWindowLayout();
    WatchState state;
    state.emplace_back(outputText("\xC2\xB7\xD3\xC9\xC6\xF7"), outputText(passLine));  // 路由器
    for (const ControlLayout& control : window.controls) {
        if (!control.field || !showsState(*control.field)) {
            continue;
        }
        state.emplace_back(captionOf(window, control),
                           outputText(fields[static_cast<std::size_t>(*control.field)]));
    }
    return state;
}

std::string watchLine(std::chrono::system_clock::time_point when, const WatchState& before,
                      const WatchState& now) {
    // Lists each entry that is new or differs from before and has a non-empty value. When every
    // changed entry is empty, the line holds only the time.
    std::string line = isoLocalTime(when);
    for (std::size_t i = 0; i < now.size(); ++i) {
        // A field no pass has filled yet (the router was away from the start) is no news.
        if ((i < before.size() && before[i] == now[i]) || now[i].second.empty()) {
            continue;
        }
        line += "  ";
        line += now[i].first;
        if (!now[i].first.empty()) {
            line += "\xEF\xBC\x9A";  // ：
        }
        line += now[i].second;
    }
    line += '\n';
    return line;
}

// Writes the local time with its numeric offset, found by comparing localtime and gmtime of the
// same second.
std::string isoLocalTime(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    // The tool formats on one thread only, so the C library's shared buffers are safe here.
    const std::tm* localPointer = std::localtime(&seconds);
    if (localPointer == nullptr) {
        // Used when the local time cannot be worked out.
        return "0000-00-00T00:00:00Z";
    }
    const std::tm local = *localPointer;
    const std::tm* utcPointer = std::gmtime(&seconds);
    int offset = 0;
    if (utcPointer != nullptr) {
        const std::tm utc = *utcPointer;
        // Folds a year boundary: a day difference of ±364 or ±365 becomes ∓1. For example, local 1
        // January 00:30 against UTC 31 December 16:30 gives 0 − 364, which becomes 1. Then 1440 −
        // 960 = 480, which prints "+08:00".
        int days = local.tm_yday - utc.tm_yday;
        if (days > 1) {
            days = -1;  // local time is still in the old year
        } else if (days < -1) {
            days = 1;
        }
        offset = days * 1440 + (local.tm_hour - utc.tm_hour) * 60 + (local.tm_min - utc.tm_min);
    }
    // For example, an offset of −330 prints "-05:30".
    const char sign = offset < 0 ? '-' : '+';
    const int magnitude = offset < 0 ? -offset : offset;
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, sign, magnitude / 60, magnitude % 60);
    return text;
}

}  // namespace routerdesk::cli
