// The tool's commands on the portable core: the refresh pass reads the router as the window's
// would, the commands are the buttons' own, and the outputs come from the pass's reading.
#include "cli/run.h"

#include <chrono>
#include <filesystem>
#include <functional>

#include "app/device_names.h"
#include "app/devices.h"
#include "cli/arguments.h"
#include "cli/clients_output.h"
#include "cli/console_host.h"
#include "cli/status_output.h"
#include "control/commands.h"
#include "core/router_request.h"
#include "core/settings.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "status/device_reading.h"
#include "status/outcome_texts.h"
#include "status/refresh.h"
#include "status/router_vocabulary.h"
#include "status/status_line.h"
#include "ui/layout/typed_text.h"
#include "ui/layout/window_layout.h"

#ifndef ROUTERDESK_VERSION
// The build may define ROUTERDESK_VERSION; without it, --version prints "unknown".
#define ROUTERDESK_VERSION "unknown"
#endif

namespace routerdesk::cli {
namespace {

using Steady = std::chrono::steady_clock;

// Goes in front of every line the tool writes to err.
constexpr std::string_view kProgram = "routerdesk-cli: ";
// The first look after a command comes sooner than the refresh period: most switches show at
// once.
constexpr std::chrono::milliseconds kFirstLook{1000};
// Both watch and --wait poll at the same period as the window's own refresh.
constexpr std::chrono::milliseconds kPollPeriod{kRefreshPeriodMs};
// These two texts are GBK like the router's own, and they go through outputText before they are
// printed.
constexpr std::string_view kAnswering = "\xD4\xDA\xCF\xDF";       // 在线
constexpr std::string_view kRouter = "\xC2\xB7\xD3\xC9\xC6\xF7";  // 路由器

// Copies the path's UTF-8 form byte for byte, so messages carry the path in the same encoding as
// all other output.
std::string pathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Takes the option's bytes as UTF-8 by building the path from a u8string.
std::filesystem::path pathFrom(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Whichever source is used, error is set whenever login is empty, and settingsFile is filled in on
// every path.
struct LoginFound {
    std::optional<RouterLogin> login;
    std::filesystem::path settingsFile;  // where the names file is looked for
    std::string error;                   // UTF-8
};

// An empty --settings means settingsFilePath(). A missing file gets a hint on how to log in. A
// read failure gives the reason, converted from GBK. A file that loads but has an empty
// managementIp counts as holding no login.
LoginFound loginFromSettings(const Options& options) {
    const std::filesystem::path file =
        options.settingsFile.empty() ? settingsFilePath() : pathFrom(options.settingsFile);
    const FileReadResult read = readWholeFile(file);
    if (read.status == FileStatus::missing) {
        return {std::nullopt, file,
                "no settings file at " + pathText(file) +
                    ": log in once with RouterDesk, or give --settings FILE or --router HOST "
                    "--user NAME"};
    }
    if (read.status == FileStatus::failed) {
        return {std::nullopt, file, pathText(file) + ": " + gbkToUtf8(read.reason)};
    }
    RouterLogin login;
    loadLogin(login, file);
    if (login.managementIp.empty()) {
        return {std::nullopt, file, pathText(file) + " holds no router login"};
    }
    return {login, file, {}};
}

// The password comes from --password-file if given, otherwise from ROUTERDESK_PASSWORD. The names
// file is still looked for beside the default settings file, although the login comes from the
// options.
LoginFound loginFromOptions(const Options& options, const Console& console) {
    LoginFound found;
    found.settingsFile = settingsFilePath();
    std::string password;
    if (!options.passwordFile.empty()) {
        const FileReadResult read = readWholeFile(pathFrom(options.passwordFile));
        if (read.status != FileStatus::ok) {
            found.error = options.passwordFile + ": " + gbkToUtf8(read.reason);
            return found;
        }
        // Keeps only the first line: everything from the first CR or LF is dropped. So
        // "secret\r\n" becomes "secret", a file without a line break is taken whole, and an empty
        // file gives an empty password.
        password = read.bytes.substr(0, read.bytes.find_first_of("\r\n"));
    } else if (std::optional<std::string> fromEnvironment =
                   console.environment("ROUTERDESK_PASSWORD")) {
        password = std::move(*fromEnvironment);
    } else {
        found.error = "no password: set ROUTERDESK_PASSWORD or give --password-file FILE";
        return found;
    }
    // The login is held in GBK. utf8ToGbkExact gives nothing when a character has no GBK form, and
    // then no request is made. If both conversions fail, the message names the user name.
    const std::optional<std::string> account = utf8ToGbkExact(options.user);
    const std::optional<std::string> secret = utf8ToGbkExact(password);
    if (!account || !secret) {
        found.error = std::string(!account ? "the user name" : "the password") +
                      " holds a character the router's GBK cannot";
        return found;
    }
    found.login = RouterLogin{*account, *secret, options.routerPort, options.routerHost};
    return found;
}

// How a pass or a command came out, as an exit code and the line that tells why.
struct Failure {
    // The default value is success with an empty line; callers compare code with kDone.
    int code = kDone;
    std::string line;  // UTF-8, without the program's name
};

// Maps the refresh pass's record to an exit code. A reachable router gives kDone, a refused login
// kLoginRefused, and no authority kCommandFailed. An unreachable router gives kUnreachable, with
// the failure reason set between the window's opening text and a closing mark.
Failure passFailure(const ProgramContext& context, std::string_view router) {
    const std::string where = std::string(router) + ": ";
    switch (context.lastPass.result) {
        case PassRecord::Result::reachable:
            return {};
        case PassRecord::Result::loginRefused:
            return {kLoginRefused, where + gbkToUtf8(texts::kLoginRefusedStatus)};
        case PassRecord::Result::noAuthority:
            return {kCommandFailed, where + gbkToUtf8(texts::kNoAuthorityStatus)};
        case PassRecord::Result::unreachable:
            break;
    }
    std::string line = where + gbkToUtf8(texts::kUnreachableOpen);
    line += gbkToUtf8(failureReason(context.lastPass.failure));
    line += gbkToUtf8("\xA3\xA9");  // ）
    return {kUnreachable, std::move(line)};
}

// A taken command is success. Otherwise, an unanswered request gives kUnreachable, a refused login
// kLoginRefused, and anything else kCommandFailed. The line uses the status line the window would
// show for the reply.
Failure commandFailure(const RouterReply& reply, std::string_view router) {
    if (commandTaken(reply)) {
        return {};
    }
    int code = kCommandFailed;
    if (!reply.outcome.answered) {
        code = kUnreachable;
    } else if (refusesLogin(reply)) {
        code = kLoginRefused;
    }
    return {code, std::string(router) + ": " + outputText(commandStatusLine(reply, {}).text)};
}

// Serves one run, with one host and one context. The core's refresh and commands write field texts
// and the status line into host_, and the outputs read them back from there.
class Session {
  public:
    Session(const Options& options, const Console& console, RouterLogin login,
            std::filesystem::path settingsFile)
        : options_(options),
          console_(console),
          context_(host_, console.transport()),
          router_(login.managementIp + ":" + login.port) {
        context_.login = std::move(login);
        context_.settingsFile = std::move(settingsFile);
    }

    // help and version are answered before any Session exists, so the default case only sees dial,
    // hangup, wifi, broadcast, rename and reboot.
    int run() {
        switch (options_.command) {
            case Command::status:
                return status();
            case Command::watch:
                return watch();
            case Command::clients:
                return clients();
            default:
                return command();
        }
    }

  private:
    int fail(const Failure& failure) {
        console_.err(std::string(kProgram) + failure.line + "\n");
        return failure.code;
    }

    // Each pass updates context_.lastPass and context_.routerStatus, and writes the window's field
    // texts into host_.
    Failure pass() {
        refreshStatus(context_);
        return passFailure(context_, gbkToUtf8(router_));
    }

    int status() {
        const Failure failure = pass();
        // Prometheus output is written even when the pass fails: with a null reading it holds only
        // routerdesk_up 0. The error line then still goes to err and sets the exit code.
        if (options_.format == OutputFormat::prometheus) {
            console_.out(
                statusPrometheus(failure.code == kDone ? &*context_.routerStatus : nullptr));
        }
        if (failure.code != kDone) {
            return fail(failure);
        }
        if (options_.format == OutputFormat::json) {
            console_.out(statusJson(*context_.routerStatus, gbkToUtf8(router_)));
        } else if (options_.format == OutputFormat::text) {
            // The text output is built from the fields the pass wrote into the host, not from the
            // reading itself.
            console_.out(statusText(host_.fieldTexts()));
        }
        return kDone;
    }

    int watch() {
        // The handler runs on another thread. It wakes sleepFor and any waitWhileDispatching at
        // once, and every later wait ends at once too.
        console_.onInterrupt([this] { host_.interrupt(); });
        WatchState shown;
        // The loop stops on an interrupt seen before a pass, after a pass (that pass's result is
        // then not printed), or during the sleep.
        while (!host_.interrupted()) {
            const Failure failure = pass();
            if (host_.interrupted()) {
                break;
            }
            // A good pass shows the answering text in the router entry; any other pass shows the
            // status line the window would give it.
            const std::string passLine = failure.code == kDone
                                             ? std::string(kAnswering)
                                             : passStatusLine(context_.lastPass).text;
            // Only changes are printed. Because shown starts empty, the first line lists every
            // field that has a value.
            WatchState now = watchState(host_.fieldTexts(), passLine);
            if (now != shown) {
                console_.out(watchLine(context_.now(), shown, now));
                shown = std::move(now);
            }
            // The GUI stops asking after a refused login, and so does this: the router would
            // refuse the same login every time.
            if (failure.code == kLoginRefused) {
                return fail(failure);
            }
            // An interrupted sleep ends the watch with kDone.
            if (!host_.sleepFor(kPollPeriod)) {
                break;
            }
        }
        return kDone;
    }

    // Reads the station pages after the first, then the DHCP leases, then the names the user gave.
    // It merges them in a DeviceList, stamped with the context's current time.
    int clients() {
        const Failure failure = pass();
        if (failure.code != kDone) {
            return fail(failure);
        }
        std::vector<StationRow> stations;
        // Without a station reading the station list stays empty; the leases are still read.
        if (const std::optional<StationPage>& first = context_.routerStatus->stations) {
            stations = first->rows;
            for (const int page : laterStationPages(*first)) {
                StationPage later =
                    readStationList(requestRouterPage(context_, stationPageTarget(page)));
                stations.insert(stations.end(), later.rows.begin(), later.rows.end());
            }
        }
        const std::vector<LeaseRow> leases =
            readDhcpClients(requestRouterPage(context_, kDhcpClientsPage));
        // The names the user gave in the device window, read only: the window's own file is
        // the window's to write.
        DeviceBook known;
        // A missing or unreadable names file leaves the book empty and is not an error.
        if (const FileReadResult names = readWholeFile(deviceNamesFileOf(context_));
            names.status == FileStatus::ok) {
            known = readDeviceNamesRows(names.bytes).devices;
        }
        DeviceList list(std::move(known), true);
        list.observe(stations, &leases, context_.now());
        console_.out(options_.format == OutputFormat::json ? clientsJson(list.devices())
                                                           : clientsText(list.devices()));
        return kDone;
    }

    // Whether the last pass shows what the command asked for.
    bool showsNewState(const std::optional<std::int64_t>& uptimeBefore,
                       const std::string& newSsid) const {
        // Without a reachable pass and a reading, nothing counts as shown, so the wait goes on.
        if (context_.lastPass.result != PassRecord::Result::reachable || !context_.routerStatus) {
            return false;
        }
        const StatusReading& r = *context_.routerStatus;
        switch (options_.command) {
            case Command::dial:
                return r.linkState == LinkState::up;
            case Command::hangup:
                // Only a settled state other than up counts. While the link is dialling or
                // unknown, the wait goes on.
                return r.linkState != LinkState::up && r.linkState != LinkState::dialling &&
                       r.linkState != LinkState::unknown;
            case Command::wifi:
                return r.radioOn == options_.switchOn;
            case Command::broadcast:
                return r.broadcastOn == options_.switchOn;
            case Command::rename:
                // Both sides go through outputText, so line breaks and surrounding blanks from the
                // page do not spoil the match.
                return r.ssid && outputText(*r.ssid) == outputText(newSsid);
            case Command::reboot:
                // A restarted router counts its uptime from 0 again; where its page tells no
                // uptime, coming back after it was away is the sign.
                if (r.routerUptimeSeconds && uptimeBefore) {
                    // For example, 86400 s before the reboot and 40 s now means the router has
                    // started again.
                    return *r.routerUptimeSeconds < *uptimeBefore;
                }
                return routerWasAway_;
            default:
                return false;
        }
    }

    // The field whose text shows the new state, for the line that says it is there.
    Field shownField() const {
        switch (options_.command) {
            case Command::dial:
            case Command::hangup:
                return Field::wanLinkBox;
            case Command::wifi:
                return Field::wirelessStateBox;
            case Command::broadcast:
                return Field::broadcastStateBox;
            case Command::rename:
                return Field::ssidBox;
            default:
                // Reboot falls here, but waitForNewState prints its own line for it instead.
                return Field::wanUptimeBox;
        }
    }

    int command() {
        std::string newSsid;
        if (options_.command == Command::rename) {
            const layout::WindowLayout& window = layout::mainWindowLayout();
            // Applies the same check the window applies to a typed name. A refused name ends with
            // kUsage, and no request is sent.
            const layout::TypedText typed = layout::checkTypedText(
                window, *layout::controlOfField(window, Field::newSsidBox), options_.newName);
            if (!typed.gbk) {
                console_.err(std::string(kProgram) + outputText(typed.refusal) + "\n");
                return kUsage;
            }
            newSsid = *typed.gbk;
        }
        // The wireless form carries every wireless setting: without a pass that read them, it
        // would reset the channel, mode and width the router has, so nothing is sent then.
        const bool wantsReading = options_.command == Command::wifi ||
                                  options_.command == Command::broadcast ||
                                  options_.command == Command::rename ||
                                  (options_.command == Command::reboot && options_.waitSeconds);
        std::optional<std::int64_t> uptimeBefore;
        if (wantsReading) {
            if (const Failure failure = pass(); failure.code != kDone) {
                return fail(failure);
            }
            // Reached only after a pass that gave kDone.
            uptimeBefore = context_.routerStatus->routerUptimeSeconds;
        }
        RouterReply reply;
        switch (options_.command) {
            case Command::dial:
                reply = sendDial(context_);
                break;
            case Command::hangup:
                reply = sendHangUp(context_);
                break;
            case Command::wifi:
                reply = sendWirelessSwitch(context_, options_.switchOn);
                break;
            case Command::broadcast:
                reply = sendBroadcastSwitch(context_, options_.switchOn);
                break;
            case Command::rename:
                reply = sendSsidRename(context_, newSsid);
                break;
            default:
                reply = sendReboot(context_);
                break;
        }
        if (const Failure failure = commandFailure(reply, gbkToUtf8(router_));
            failure.code != kDone) {
            return fail(failure);
        }
        // Prints the status line that the command wrote into the host, with or without --wait.
        console_.out(outputText(host_.statusLine()) + "\n");
        if (!options_.waitSeconds) {
            return kDone;
        }
        return waitForNewState(uptimeBefore, newSsid);
    }

    int waitForNewState(const std::optional<std::int64_t>& uptimeBefore,
                        const std::string& newSsid) {
        // The deadline runs on the steady clock, so changes to the wall clock neither stretch nor
        // cut the wait.
        const auto deadline = Steady::now() + std::chrono::seconds(*options_.waitSeconds);
        std::chrono::milliseconds pause = kFirstLook;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now());
            if (left <= std::chrono::milliseconds::zero()) {
                break;
            }
            // The first pause is kFirstLook and later ones kPollPeriod, each cut to the time left.
            // For example, with 1500 ms left and a longer pause, the sleep takes 1500 ms. One more
            // pass then runs before the loop finds no time left.
            host_.sleepFor(std::min(pause, left));
            pause = kPollPeriod;
            const Failure failure = pass();
            // Once set, this stays true; it lets a reboot count as shown on pages that give no
            // uptime.
            routerWasAway_ = routerWasAway_ || failure.code == kUnreachable;
            // A restarting router is away for a while; that is no failure while it is waited for.
            if (failure.code == kLoginRefused ||
                (failure.code != kDone && options_.command != Command::reboot)) {
                return fail(failure);
            }
            if (showsNewState(uptimeBefore, newSsid)) {
                std::string line = outputText(host_.fieldText(shownField()));
                if (options_.command == Command::reboot) {
                    line = outputText(std::string(kRouter) + " " + std::string(kAnswering));
                }
                console_.out(line + "\n");
                return kDone;
            }
        }
        // Reached only when the deadline passes without the new state; the exit code is
        // kCommandFailed.
        return fail({kCommandFailed, "the router did not show the new state within " +
                                         std::to_string(*options_.waitSeconds) + " s"});
    }

    // These refer to run's options and console, which outlive the Session.
    const Options& options_;
    const Console& console_;
    // host_ is declared before context_, so it is built first, and context_'s constructor receives
    // a constructed host.
    ConsoleHost host_;
    ProgramContext context_;
    std::string router_;          // GBK, HOST:PORT
    bool routerWasAway_ = false;  // a pass after the command found the router unreachable
};

}  // namespace

// Argument errors and login problems end with kUsage before any request is made. help and version
// need no login at all.
int run(std::span<const std::string> arguments, const Console& console) {
    const ParsedArguments parsed = parseArguments(arguments);
    if (!parsed.options) {
        console.err(std::string(kProgram) + parsed.error + "\n");
        return kUsage;
    }
    const Options& options = *parsed.options;
    if (options.command == Command::help) {
        console.out(usageText());
        return kDone;
    }
    if (options.command == Command::version) {
        console.out("routerdesk-cli " ROUTERDESK_VERSION "\n");
        return kDone;
    }
    LoginFound found =
        options.routerGiven() ? loginFromOptions(options, console) : loginFromSettings(options);
    if (!found.login) {
        console.err(std::string(kProgram) + found.error + "\n");
        return kUsage;
    }
    Session session(options, console, std::move(*found.login), std::move(found.settingsFile));
    return session.run();
}

}  // namespace routerdesk::cli
