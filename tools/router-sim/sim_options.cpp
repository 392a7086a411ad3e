// What the simulated router is told at its start: address, login, first state, misbehaviour.
#include "tools/router-sim/sim_options.h"

#include <array>
#include <charconv>
#include <string_view>

#include "platform/gbk.h"

namespace routerdesk::sim {
namespace {

// Parses the whole text as an unsigned decimal with std::from_chars and accepts it only if every
// character was consumed and the value is at most max. "12x" stops at 'x', so stop differs from
// end and the result is empty; "-1" and " 5" are rejected because from_chars allows no sign or
// leading blank for unsigned types; a value too large for unsigned long long reports
// result_out_of_range.
std::optional<unsigned long long> number(std::string_view text, unsigned long long max) {
    unsigned long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end || value > max) {
        return std::nullopt;
    }
    return value;
}

// Matching is exact and case-sensitive, so "On", "ON" or "1" give nullopt and the caller reports
// "expects on or off".
std::optional<bool> onOff(std::string_view text) {
    if (text == "on") {
        return true;
    }
    if (text == "off") {
        return false;
    }
    return std::nullopt;
}

// gbk is assigned only when the conversion succeeds, so a rejected text leaves the option's
// previous value (its default) in place. The returned text is empty on success, as Apply requires,
// and otherwise names the field through what.
std::string toGbk(std::string_view utf8, std::string& gbk, std::string_view what) {
    std::optional<std::string> converted = utf8ToGbkExact(utf8);
    if (!converted) {
        return std::string(what) + " has characters that GBK cannot hold";
    }
    gbk = std::move(*converted);
    return {};
}

// Each switch sets its value and returns an error text, empty when the value was good.
using Apply = std::string (*)(SimOptions&, std::string_view);

// One command-line switch: its name as typed, the placeholder shown in the help, and the function
// that stores the value. An empty value marks a flag; parseCommandLine then passes an empty view
// and refuses a "--name=..." form.
struct Switch {
    std::string_view name;
    std::string_view value;  // the value's name in the help; empty for a switch without one
    std::string_view help;
    Apply apply;
};

// Calls set only with a value that number accepted, so the option keeps its default on bad input.
// For example "--port 70000" exceeds 65535 and yields "expects a whole number from 0 to 65535".
template <typename Set>
std::string setNumber(std::string_view text, unsigned long long max, Set set) {
    const std::optional<unsigned long long> value = number(text, max);
    if (!value) {
        return "expects a whole number from 0 to " + std::to_string(max);
    }
    set(*value);
    return {};
}

// One hour in milliseconds, the cap for every *-ms switch; kMaxBodyPadding is 2^30 = 1073741824
// bytes and also caps --truncate-at and --garbage.
constexpr unsigned long long kMaxMillis = 3'600'000;
constexpr unsigned long long kMaxBodyPadding = 1ULL << 30;

// The table drives both lookup in parseCommandLine and the order of the entries in helpText, so a
// new switch added here appears in both with no other change.
const std::array kSwitches = {
    Switch{"--address", "ADDR", "address to listen on (default 127.0.0.1)",
           [](SimOptions& o, std::string_view v) {
               o.address = std::string(v);
               return std::string{};
           }},
    Switch{"--port", "N", "port to listen on; 0 picks a free one (default 8080)",
           [](SimOptions& o, std::string_view v) {
               // 0 passes the range check on purpose and reaches SimOptions::port, where 0 means a
               // free port chosen at start.
               return setNumber(v, 65535, [&](auto n) { o.port = static_cast<int>(n); });
           }},
    Switch{"--account", "TEXT", "login account the router accepts (default admin)",
           [](SimOptions& o, std::string_view v) { return toGbk(v, o.account, "the account"); }},
    Switch{"--password", "TEXT", "login password the router accepts (default admin)",
           [](SimOptions& o, std::string_view v) { return toGbk(v, o.password, "the password"); }},
    Switch{"--dialect", "zh|en",
           "the firmware's language: zh, the Chinese firmware (default), or en, the English "
           "firmware of the TL-WR740N v4 generation: its array layouts and codes (Auto is "
           "channel 15, WDS 0-6), iso-8859-1 pages, Connection: close without Content-Length, "
           "its login check (Authorization values over 80 characters fail) and its 401 page",
           [](SimOptions& o, std::string_view v) {
               if (v == "zh") {
                   o.dialect = Dialect::chinese;
               } else if (v == "en") {
                   o.dialect = Dialect::english;
               } else {
                   return std::string("expects zh or en");
               }
               return std::string{};
           }},
    Switch{"--ssid", "TEXT", "SSID at the start, any text GBK can hold (default TP-LINK_客厅)",
           [](SimOptions& o, std::string_view v) {
               return toGbk(v, o.initialState.ssid, "the SSID");
           }},
    Switch{"--radio", "on|off", "wireless radio at the start (default on)",
           [](SimOptions& o, std::string_view v) {
               const std::optional<bool> on = onOff(v);
               if (!on) {
                   return std::string("expects on or off");
               }
               o.initialState.radioOn = *on;
               return std::string{};
           }},
    Switch{"--broadcast", "on|off", "SSID broadcast at the start (default on)",
           [](SimOptions& o, std::string_view v) {
               const std::optional<bool> on = onOff(v);
               if (!on) {
                   return std::string("expects on or off");
               }
               o.initialState.broadcastOn = *on;
               return std::string{};
           }},
    Switch{"--channel", "N", "wireless channel at the start, 1 to 13, or 0 for Auto (default 0)",
           [](SimOptions& o, std::string_view v) {
               // Auto (0) sets only channel and leaves currentChannel as it was; a fixed channel
               // sets both, so "--channel 6" makes channel and currentChannel 6.
               return setNumber(v, 13, [&](auto n) {
                   o.initialState.channel = static_cast<int>(n);
                   if (n != 0) {
                       o.initialState.currentChannel = static_cast<int>(n);
                   }
               });
           }},
    Switch{"--mode", "N",
           "wireless mode at the start: 1 11b, 2 11g, 3 11n, 4 11bg, 5 11bgn (default 5)",
           [](SimOptions& o, std::string_view v) {
               // number caps at 5 but allows 0, so the lower bound is checked here, and "0" gets
               // the mode-specific message instead of setNumber's "from 0 to" text.
               const std::optional<unsigned long long> mode = number(v, 5);
               if (!mode || *mode < 1) {
                   return std::string("expects a mode from 1 to 5");
               }
               o.initialState.mode = static_cast<int>(*mode);
               return std::string{};
           }},
    Switch{"--width", "N", "channel width at the start: 1 20 MHz, 2 Auto, 3 40 MHz (default 2)",
           [](SimOptions& o, std::string_view v) {
               // Same scheme as --mode: number limits the top to 3, and 0 is refused here because
               // widths start at 1.
               const std::optional<unsigned long long> width = number(v, 3);
               if (!width || *width < 1) {
                   return std::string("expects a width from 1 to 3");
               }
               o.initialState.width = static_cast<int>(*width);
               return std::string{};
           }},
    Switch{"--wan", "STATE",
           "WAN link at the start: up, offline, connecting, auth-failed, no-answer, unknown or "
           "no-cable (default up)",
           [](SimOptions& o, std::string_view v) {
               // The command-line names differ from the enumerators in places, for example
               // "no-answer" selects WanLink::noServer and "auth-failed" selects
               // WanLink::authFailed.
               constexpr std::array<std::pair<std::string_view, WanLink>, 7> kNames = {{
                   {"offline", WanLink::offline},
                   {"up", WanLink::up},
                   {"connecting", WanLink::connecting},
                   {"auth-failed", WanLink::authFailed},
                   {"no-answer", WanLink::noServer},
                   {"unknown", WanLink::unknown},
                   {"no-cable", WanLink::noCable},
               }};
               // Linear scan over seven names; a value that matches none leaves wanLink unchanged
               // and returns the error.
               for (const auto& [name, link] : kNames) {
                   if (v == name) {
                       o.initialState.wanLink = link;
                       return std::string{};
                   }
               }
               return std::string("names no WAN state");
           }},
    Switch{"--wan-type", "dynamic|static|pppoe",
           "WAN connection type, shown by the English pages only (default pppoe, the type that "
           "dials)",
           [](SimOptions& o, std::string_view v) {
               constexpr std::array<std::pair<std::string_view, WanType>, 3> kNames = {{
                   {"dynamic", WanType::dynamicIp},
                   {"static", WanType::staticIp},
                   {"pppoe", WanType::pppoe},
               }};
               for (const auto& [name, type] : kNames) {
                   if (v == name) {
                       o.initialState.wanType = type;
                       return std::string{};
                   }
               }
               return std::string("expects dynamic, static or pppoe");
           }},
    Switch{"--stations", "N",
           "wireless stations at the start, 0 to 32, each with a maker's MAC and a DHCP lease; "
           "the station list shows 8 a page (default 3)",
           [](SimOptions& o, std::string_view v) {
               // The upper bound comes from kMaxStations and kMaxWired, so the range accepted here
               // follows those constants rather than the number written in the help text.
               return setNumber(v, kMaxStations,
                                [&](auto n) { o.initialState.stationCount = static_cast<int>(n); });
           }},
    Switch{"--wired", "N", "wired clients holding a DHCP lease, 0 to 32 (default 0)",
           [](SimOptions& o, std::string_view v) {
               return setNumber(v, kMaxWired,
                                [&](auto n) { o.initialState.wiredCount = static_cast<int>(n); });
           }},
    Switch{"--station-step-ms", "N",
           "the station count moves every N ms; 0 keeps it still (default 7000)",
           [](SimOptions& o, std::string_view v) {
               // 0 is accepted and stored as a zero duration, which the help describes as keeping
               // the station count still.
               return setNumber(v, kMaxMillis, [&](auto n) {
                   o.timings.stationStep = std::chrono::milliseconds(n);
               });
           }},
    Switch{"--dial-ms", "N", "a Connect dials for N ms before the link is up (default 2000)",
           [](SimOptions& o, std::string_view v) {
               return setNumber(v, kMaxMillis, [&](auto n) {
                   o.timings.dialDuration = std::chrono::milliseconds(n);
               });
           }},
    Switch{"--reboot-seconds", "N",
           "a request to the reboot page keeps the router away for N s, refusing connections, "
           "before it comes back with its uptime at 0 (default 5)",
           [](SimOptions& o, std::string_view v) {
               // The value is parsed as seconds and stored into rebootDuration, a milliseconds
               // field; the std::chrono conversion multiplies it by 1000, so "--reboot-seconds 5"
               // gives 5000 ms.
               return setNumber(v, 3600,
                                [&](auto n) { o.rebootDuration = std::chrono::seconds(n); });
           }},
    Switch{"--log", "FILE",
           "write one line per request to FILE (started afresh): UTC time, method, raw target "
           "and each header line as sent, separated by tabs; control bytes as \\xNN",
           [](SimOptions& o, std::string_view v) {
               // Kept as given, with no GBK conversion, because it names a file and is not router
               // text.
               o.logPath = std::string(v);
               return std::string{};
           }},
    Switch{"--delay-ms", "N", "misbehave: wait N ms before every answer",
           [](SimOptions& o, std::string_view v) {
               return setNumber(v, kMaxMillis, [&](auto n) {
                   o.misbehaviour.delay = std::chrono::milliseconds(n);
               });
           }},
    Switch{"--drop-every", "N",
           "misbehave: close every Nth connection without an answer, after reading its "
           "request; 1 drops them all",
           [](SimOptions& o, std::string_view v) {
               // 0 is allowed and means no connection is dropped; 1 makes number % dropEvery equal
               // 0 for every connection.
               return setNumber(v, 1'000'000, [&](auto n) {
                   o.misbehaviour.dropEvery = static_cast<unsigned>(n);
               });
           }},
    Switch{"--encoding", "gzip|deflate",
           "misbehave: compress every body and say so in Content-Encoding, although no "
           "request asks for it (deflate is the zlib format)",
           [](SimOptions& o, std::string_view v) {
               if (v == "gzip") {
                   o.misbehaviour.encoding = BodyEncoding::gzip;
               } else if (v == "deflate") {
                   o.misbehaviour.encoding = BodyEncoding::deflate;
               } else {
                   return std::string("expects gzip or deflate");
               }
               return std::string{};
           }},
    Switch{"--utf8", "",
           "misbehave: send the pages in UTF-8 with charset=utf-8 in Content-Type and in the "
           "page",
           [](SimOptions& o, std::string_view) {
               // Flag switches ignore the empty value parseCommandLine passes and only turn their
               // setting on; nothing on the command line turns one off again.
               o.misbehaviour.utf8 = true;
               return std::string{};
           }},
    Switch{"--chunked", "", "misbehave: send every body with Transfer-Encoding: chunked",
           [](SimOptions& o, std::string_view) {
               o.misbehaviour.chunked = true;
               return std::string{};
           }},
    Switch{"--truncate-at", "N",
           "misbehave: announce the whole body but cut the connection after N body bytes",
           [](SimOptions& o, std::string_view v) {
               // truncateAt is an optional, so "--truncate-at 0" engages it with 0, cutting before
               // any body byte, which differs from leaving the switch out.
               return setNumber(v, kMaxBodyPadding, [&](auto n) {
                   o.misbehaviour.truncateAt = static_cast<std::size_t>(n);
               });
           }},
    Switch{"--huge-body", "N",
           "misbehave: pad every body with an HTML comment after the page to N bytes "
           "(at most 1 GiB)",
           [](SimOptions& o, std::string_view v) {
               return setNumber(v, kMaxBodyPadding, [&](auto n) {
                   o.misbehaviour.hugeBytes = static_cast<std::size_t>(n);
               });
           }},
    Switch{"--redirect-to", "URL",
           "misbehave: answer every request with 302 to URL followed by the request's target, "
           "e.g. http://127.0.0.1:8081",
           [](SimOptions& o, std::string_view v) {
               o.misbehaviour.redirectTo = std::string(v);
               return std::string{};
           }},
    Switch{"--refuse-login", "", "misbehave: refuse every login, the right one too (401)",
           [](SimOptions& o, std::string_view) {
               o.misbehaviour.refuseLogin = true;
               return std::string{};
           }},
    Switch{"--one-line-array", "NAME",
           "misbehave: write the values of array NAME (lanPara, wlanPara, wanPara, "
           "wlanHostPara, ...) on one line, as some firmware does; may be repeated",
           [](SimOptions& o, std::string_view v) {
               // Each occurrence adds one name, so repeating the switch accumulates names instead
               // of replacing the earlier one.
               o.misbehaviour.oneLineArrays.emplace(v);
               return std::string{};
           }},
    Switch{"--silent", "",
           "misbehave: read every request and never answer; the connection stays open until "
           "the client gives up",
           [](SimOptions& o, std::string_view) {
               o.misbehaviour.silent = true;
               return std::string{};
           }},
    Switch{"--drip-ms", "N",
           "misbehave: send every answer one byte at a time, N ms apart (1000: a byte a second)",
           [](SimOptions& o, std::string_view v) {
               // The cap is the same one-hour kMaxMillis, so "--drip-ms 1000" sends one byte a
               // second.
               return setNumber(v, kMaxMillis, [&](auto n) {
                   o.misbehaviour.drip = std::chrono::milliseconds(n);
               });
           }},
    Switch{"--garbage", "N", "misbehave: answer every request with N random bytes instead of HTTP",
           [](SimOptions& o, std::string_view v) {
               return setNumber(v, kMaxBodyPadding, [&](auto n) {
                   o.misbehaviour.garbageBytes = static_cast<std::size_t>(n);
               });
           }},
    Switch{"--no-authority", "",
           "misbehave: answer every page, whatever the Referer, with the firmware's \"no "
           "authority\" line",
           [](SimOptions& o, std::string_view) {
               o.misbehaviour.noAuthority = true;
               return std::string{};
           }},
    Switch{"--english-401", "",
           "answer a refused login as the English firmware does: \"401 N/A\", Connection: "
           "close, no Content-Length and a \"Login Incorrect\" page in iso-8859-1 without a "
           "word of Chinese",
           [](SimOptions& o, std::string_view) {
               o.misbehaviour.english401 = true;
               return std::string{};
           }},
    Switch{"--status", "N",
           "misbehave: answer every request with HTTP status N (e.g. 401 without the login "
           "page, 500) and a short page naming it",
           [](SimOptions& o, std::string_view v) {
               // Three-digit codes only: number limits the top to 999 and values below 100 are
               // refused here.
               const std::optional<unsigned long long> code = number(v, 999);
               if (!code || *code < 100) {
                   return std::string("expects a status from 100 to 999");
               }
               o.misbehaviour.status = static_cast<int>(*code);
               return std::string{};
           }},
    Switch{"--extra-pieces", "N",
           "misbehave: add N values (0) at the end of every array (10000: arrays of over "
           "10,000 pieces)",
           [](SimOptions& o, std::string_view v) {
               // Capped at ten million values rather than at kMaxBodyPadding, because it counts
               // array values, not bytes.
               return setNumber(v, 10'000'000, [&](auto n) {
                   o.misbehaviour.extraPieces = static_cast<std::size_t>(n);
               });
           }},
};

// "  --name VALUE   help", the help wrapped at blanks into a column of its own.
void appendHelpEntry(std::string& text, std::string_view name, std::string_view help) {
    // Help starts at column 28 and output lines are wrapped against a width of 96 characters.
    constexpr std::size_t kHelpColumn = 28;
    constexpr std::size_t kWidth = 96;
    std::string line = "  " + std::string(name);
    // A name that leaves at least one blank before column 28 is padded up to it; a longer one gets
    // its help on the next line. "  --port N" is 10 characters and gets 18 blanks, while "
    // --wan-type dynamic|static|pppoe" is 33 characters and moves the help below it.
    line += line.size() + 1 < kHelpColumn ? std::string(kHelpColumn - line.size(), ' ')
                                          : "\n" + std::string(kHelpColumn, ' ');
    // lineStart marks where the current output line begins, so the width test measures only the
    // last line and not the whole entry.
    std::size_t lineStart = line.rfind('\n') == std::string::npos ? 0 : line.rfind('\n') + 1;
    while (!help.empty()) {
        // Words are split at single blanks; two blanks in a row produce an empty word, which adds
        // only a separating blank.
        const std::size_t blank = help.find(' ');
        const std::string_view word = help.substr(0, blank);
        help = blank == std::string_view::npos ? std::string_view{} : help.substr(blank + 1);
        // Wraps when the current line's length plus the word exceeds kWidth, but never right after
        // padding (line ends in a blank). A word longer than the whole column therefore still goes
        // on the line instead of wrapping forever.
        if (line.size() - lineStart + word.size() > kWidth && line.back() != ' ') {
            line += "\n" + std::string(kHelpColumn, ' ');
            // The new line's text starts just after the inserted newline, which is kHelpColumn
            // characters before the end.
            lineStart = line.size() - kHelpColumn;
        } else if (line.back() != ' ') {
            line += ' ';
        }
        line += word;
    }
    text += line;
    text += '\n';
}

}  // namespace

// Parses left to right and returns at the first error, leaving the switches seen so far applied in
// options. "--help" only sets showHelp and parsing continues, so a later bad switch still fills
// error.
CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine result;
    // The command line defaults to port 8080, although SimOptions on its own defaults to 0.
    result.options.port = kDefaultCommandLinePort;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            result.showHelp = true;
            continue;
        }
        std::optional<std::string_view> inlineValue;
        // Only an argument starting with "--" is split, at its first '=', so "--ssid=a=b" gives
        // the value "a=b". "-h=x" is not split and is reported as an unknown switch.
        if (const std::size_t equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
            inlineValue = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        }
        const Switch* found = nullptr;
        // Exact name comparison over the whole table, with no abbreviations; if two entries shared
        // a name, the later one would win.
        for (const Switch& candidate : kSwitches) {
            if (candidate.name == arg) {
                found = &candidate;
            }
        }
        if (found == nullptr) {
            result.error = "unknown switch " + std::string(arg);
            return result;
        }
        std::string_view value;
        // A switch that takes a value uses the inline text or else the next argument verbatim,
        // even one starting with "--". "--ssid --port" therefore sets the SSID to "--port".
        if (!found->value.empty()) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                result.error = std::string(arg) + " needs a value";
                return result;
            }
        } else if (inlineValue) {
            result.error = std::string(arg) + " takes no value";
            return result;
        }
        // The switch's own message is prefixed with the name typed, giving for example "--port:
        // expects a whole number from 0 to 65535".
        if (const std::string error = found->apply(result.options, value); !error.empty()) {
            result.error = std::string(arg) + ": " + error;
            return result;
        }
    }
    return result;
}

// Builds the fixed introduction, then one entry per switch in table order, then --help, which has
// no table entry because parseCommandLine handles it before the lookup.
std::string helpText() {
    std::string text =
        "Usage: routerdesk-sim [switches]\n"
        "\n"
        "A simulated TP-Link TL-WR745N with Chinese firmware on loopback: its status pages\n"
        "(GBK), its login check, its forms for dialling, hanging up and the wireless settings.\n"
        "With --dialect en it answers as the English firmware does instead.\n"
        "The first line on stdout is the router's URL, e.g. http://127.0.0.1:8080\n"
        "Texts on the command line are UTF-8; the router holds them as GBK.\n"
        "\n"
        "Pages: /userRpm/StatusRpm.htm (with ?Connect=..&wan=1 it dials, with\n"
        "?Disconnect=..&wan=1 it hangs up), /userRpm/WlanNetworkRpm.htm (with ?ssid1=..&Save=..\n"
        "it applies the wireless form: ssid1, ap, broadcast=2, channel, mode, chanWidth) and\n"
        "/userRpm/WlanStationRpm.htm?Page=N, /userRpm/AssignedIpAddrListRpm.htm (the DHCP\n"
        "clients); /userRpm/SysRebootRpm.htm?Reboot=.. restarts it.\n"
        "Every request needs the login in Authorization,\n"
        "as bare Base64 or after \"Basic \" (else 401 with 登录失败); the pages also need a\n"
        "Referer that names the router's host (else the \"no authority\" line).\n"
        "\n"
        "Control requests (no login; names UTF-8, form-encoded):\n"
        "  /__sim/station/add?mac=M[&name=N][&ip=A][&lease=0]  M joins the Wi-Fi, with a lease\n"
        "  /__sim/station/remove?mac=M                         M leaves the Wi-Fi; the lease "
        "stays\n"
        "  /__sim/lease/add?mac=M[&name=N][&ip=A]              a wired client's lease\n"
        "  /__sim/lease/remove?mac=M                           the lease ends\n"
        "\n";
    // The placeholder is appended to the name, as in "--port N", so that it counts toward the
    // column-28 test in appendHelpEntry.
    for (const Switch& s : kSwitches) {
        std::string name = std::string(s.name);
        if (!s.value.empty()) {
            name += " " + std::string(s.value);
        }
        appendHelpEntry(text, name, s.help);
    }
    appendHelpEntry(text, "--help", "show this text");
    text +=
        "\n"
        "Example: routerdesk-sim --port 0 --ssid 我的网络 --wan offline --log requests.log\n";
    return text;
}

}  // namespace routerdesk::sim
