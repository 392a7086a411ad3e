// Reading routerdesk-cli's command line. Every mistake gives one line naming what is wrong, so
// that a script's author sees it in a cron mail without reading the help.
#include "cli/arguments.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace routerdesk::cli {
namespace {

struct CommandName {
    std::string_view name;
    Command command;
};

// Lists every word accepted as a command. Help and version are not here, so they can only come
// from -h, --help or --version, and a bare word "help" is reported as an unknown command.
constexpr std::array kCommands = {
    CommandName{"status", Command::status},       CommandName{"watch", Command::watch},
    CommandName{"clients", Command::clients},     CommandName{"dial", Command::dial},
    CommandName{"hangup", Command::hangup},       CommandName{"wifi", Command::wifi},
    CommandName{"broadcast", Command::broadcast}, CommandName{"rename", Command::rename},
    CommandName{"reboot", Command::reboot},
};

// An empty text counts as no number, so "--wait" followed by an empty argument leaves that
// argument as a word. Only ASCII digits pass, so a sign or a blank fails.
bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Accepts 1 to 6 digits within low..high, for example "0080" gives 80 and "65536" with high 65535
// gives nullopt. The six-digit cap keeps the value at most 999999, well inside int, so the
// from_chars result needs no check.
std::optional<int> numberIn(std::string_view text, int low, int high) {
    if (!allDigits(text) || text.size() > 6) {
        return std::nullopt;
    }
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// Every error return has this shape, no options and one message. A success pairs the options with
// an empty error.
ParsedArguments failure(std::string error) {
    return {std::nullopt, std::move(error)};
}

// Collected before they are judged together.
struct Seen {
    bool help = false;
    bool version = false;
    bool json = false;
    bool prometheus = false;
    bool wait = false;
    // Holds the inline value or the next all-digit argument. It is judged only later, so
    // "--wait=abc" is stored here and rejected after the loop.
    std::optional<std::string> waitValue;
    // When an option repeats, the last value wins because each occurrence overwrites the one
    // before.
    std::optional<std::string> settings, router, user, passwordFile;
    // Every non-option argument in order. The first names the command and the rest are its
    // operands.
    std::vector<std::string> words;
};

constexpr int kMaxWaitSeconds = 86400;

}  // namespace

// True for the commands that change the router. Only these accept --wait; status, watch, clients,
// help and version fall to the default.
bool changesRouter(Command command) {
    switch (command) {
        case Command::dial:
        case Command::hangup:
        case Command::wifi:
        case Command::broadcast:
        case Command::rename:
        case Command::reboot:
            return true;
        default:
            return false;
    }
}

// Works in two passes. The loop only sorts arguments into Seen, failing at once on an unknown or
// malformed option. The checks after it judge the collection as a whole, so options may come
// before, between or after the words. The first failure found is the one returned.
ParsedArguments parseArguments(std::span<const std::string> arguments) {
    Seen seen;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" and everything after "--" are words, so "rename -- -net" gives an SSID that
        // starts with a dash.
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            seen.words.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // The only short option. Any other single-dash form such as -v fails just below.
        if (argument == "-h") {
            seen.help = true;
            continue;
        }
        if (!argument.starts_with("--")) {
            return failure("unknown option " + argument + " (see --help)");
        }
        // The name runs up to the first '=', so "--router=h:8080" gives name "--router" and inline
        // value "h:8080". Without '=', substr up to npos keeps the whole argument.
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        std::optional<std::string> inlineValue;
        if (equals != std::string::npos) {
            inlineValue = argument.substr(equals + 1);
        }
        // Sets the flag but reports failure when a value was attached, so "--json=yes" gives
        // "--json takes no value".
        const auto flag = [&](bool& target) -> bool {
            target = true;
            return !inlineValue;
        };
        // Takes the inline value, even an empty one, or else consumes the next argument whatever
        // it is, so "--user --json" makes the user "--json". It fails only when nothing is left.
        const auto valued = [&](std::optional<std::string>& target) -> bool {
            if (inlineValue) {
                target = *inlineValue;
            } else if (i + 1 < arguments.size()) {
                target = arguments[++i];
            } else {
                return false;
            }
            return true;
        };
        bool fine = true;
        if (name == "--help") {
            fine = flag(seen.help);
        } else if (name == "--version") {
            fine = flag(seen.version);
        } else if (name == "--json") {
            fine = flag(seen.json);
        } else if (name == "--prometheus") {
            fine = flag(seen.prometheus);
        } else if (name == "--wait") {
            seen.wait = true;
            // The time is optional: only a number right after it is taken for one.
            if (inlineValue) {
                // "--wait=" stores an empty value, which numberIn rejects later.
                seen.waitValue = inlineValue;
            } else if (i + 1 < arguments.size() && allDigits(arguments[i + 1])) {
                seen.waitValue = arguments[++i];
            }
        } else if (name == "--settings") {
            fine = valued(seen.settings);
        } else if (name == "--router") {
            fine = valued(seen.router);
        } else if (name == "--user") {
            fine = valued(seen.user);
        } else if (name == "--password-file") {
            fine = valued(seen.passwordFile);
        } else if (name == "--password") {
            return failure(
                "there is no --password: a password on the command line is seen by every user of "
                "this computer; give it in ROUTERDESK_PASSWORD or a file named by --password-file");
        } else {
            return failure("unknown option " + name + " (see --help)");
        }
        if (!fine) {
            // Failure means either a value attached to a flag or a valued option with nothing
            // after it; inlineValue tells the two apart.
            return failure(inlineValue ? name + " takes no value" : name + " needs a value");
        }
    }

    Options options;
    // Help and version win over a missing or unknown command and over clashing options, and help
    // beats version. Unknown options still failed in the loop.
    if (seen.help || seen.version) {
        options.command = seen.help ? Command::help : Command::version;
        return {options, {}};
    }
    if (seen.words.empty()) {
        return failure("no command given (see --help)");
    }
    const std::string& word = seen.words.front();
    const auto known = std::find_if(kCommands.begin(), kCommands.end(),
                                    [&](const CommandName& c) { return c.name == word; });
    if (known == kCommands.end()) {
        return failure("unknown command '" + word + "' (see --help)");
    }
    options.command = known->command;
    const std::span<const std::string> rest = std::span(seen.words).subspan(1);
    // wifi and broadcast take on or off, rename takes the SSID, and every other command takes
    // nothing.
    const std::size_t wanted = options.command == Command::wifi ||
                                       options.command == Command::broadcast ||
                                       options.command == Command::rename
                                   ? 1
                                   : 0;
    if (rest.size() < wanted) {
        return failure(options.command == Command::rename ? "rename needs the new SSID"
                                                          : word + " needs 'on' or 'off'");
    }
    if (rest.size() > wanted) {
        // rest[wanted] is the first surplus word. For example, "rename My Net" gives rest
        // {"My","Net"} with wanted 1, and 'Net' is reported.
        return failure("unexpected '" + rest[wanted] + "' after " + word +
                       (options.command == Command::rename ? " (quote an SSID with blanks)" : ""));
    }
    // rest[0] exists here because the two size checks left exactly one operand.
    if (options.command == Command::wifi || options.command == Command::broadcast) {
        if (rest[0] != "on" && rest[0] != "off") {
            return failure(word + " takes 'on' or 'off', not '" + rest[0] + "'");
        }
        options.switchOn = rest[0] == "on";
    }
    if (options.command == Command::rename) {
        if (rest[0].empty()) {
            return failure("the new SSID is empty");
        }
        options.newName = rest[0];
    }

    // The format checks need the command, since each format fits only certain commands.
    if (seen.json && seen.prometheus) {
        return failure("--json and --prometheus exclude each other");
    }
    if (seen.json) {
        if (options.command != Command::status && options.command != Command::clients) {
            return failure("--json goes with status or clients");
        }
        options.format = OutputFormat::json;
    }
    if (seen.prometheus) {
        if (options.command != Command::status) {
            return failure("--prometheus goes with status");
        }
        options.format = OutputFormat::prometheus;
    }
    if (seen.wait) {
        if (!changesRouter(options.command)) {
            return failure("--wait goes with dial, hangup, wifi, broadcast, rename or reboot");
        }
        // A bare --wait gets the default. A given value replaces it, and numberIn's nullopt both
        // empties waitSeconds and triggers the error.
        options.waitSeconds = kDefaultWaitSeconds;
        if (seen.waitValue) {
            options.waitSeconds = numberIn(*seen.waitValue, 1, kMaxWaitSeconds);
            if (!options.waitSeconds) {
                return failure("--wait takes a number of seconds from 1 to 86400, not '" +
                               *seen.waitValue + "'");
            }
        }
    }

    // The login comes from the settings file, from the --router group, or from neither, in which
    // case those Options fields keep their defaults.
    if (seen.settings && (seen.router || seen.user || seen.passwordFile)) {
        return failure("--settings and --router/--user/--password-file exclude each other");
    }
    if (seen.settings) {
        if (seen.settings->empty()) {
            return failure("--settings needs a file name");
        }
        options.settingsFile = *seen.settings;
    }
    // --user and --password-file without --router are refused rather than ignored.
    if (!seen.router && (seen.user || seen.passwordFile)) {
        return failure("--user and --password-file go with --router");
    }
    if (seen.router) {
        if (!seen.user) {
            return failure("--router needs --user");
        }
        const std::string& router = *seen.router;
        const std::size_t colon = router.rfind(':');
        options.routerHost = router.substr(0, colon);
        options.routerPort = colon == std::string::npos ? "80" : router.substr(colon + 1);
        // Rejects an empty host and any host holding '/', '@', ':', '?', '#' or a blank, so
        // "admin@h" and "h/x" both fail.
        const bool hostFine = !options.routerHost.empty() &&
                              options.routerHost.find_first_of("/@:?# ") == std::string::npos;
        if (!hostFine || !numberIn(options.routerPort, 1, 65535)) {
            return failure("--router takes HOST or HOST:PORT (a port from 1 to 65535), not '" +
                           router + "'");
        }
        options.user = *seen.user;
        // Without --password-file, passwordFile stays unset. The usage text names
        // ROUTERDESK_PASSWORD as the other source.
        if (seen.passwordFile) {
            if (seen.passwordFile->empty()) {
                return failure("--password-file needs a file name");
            }
            options.passwordFile = *seen.passwordFile;
        }
    }
    return {options, {}};
}

// One raw string literal, printed exactly as laid out. Its command list, option pairings and
// --wait range match the checks in parseArguments.
std::string usageText() {
    return R"(Usage: routerdesk-cli [login] COMMAND [options]

Watches and switches a TP-Link TL-WR745N (and its siblings) through its own web pages.

Commands:
  status                 the router's state, in the program's own texts
  status --json          the same as JSON (schema: status.schema.json), raw codes beside texts
  status --prometheus    the same in Prometheus' text format, for a node exporter or a scrape
  watch                  one line per change of state, with the local time, until Ctrl-C
  clients [--json]       the devices on the network: stations and DHCP leases
  dial | hangup          dial the WAN link, or hang it up
  wifi on|off            switch the wireless radio
  broadcast on|off       switch the SSID broadcast
  rename NAME            give the wireless network a new SSID (any text GBK can hold)
  reboot                 restart the router (no question asked)

Options:
  --wait [SECONDS]       after a command, poll until the router shows the new state
                         (default 30 s); exit 1 when it does not in time
  --settings FILE        the login from this settings file (default: the GUI's own)
  --router HOST[:PORT]   the login from here instead, with --user NAME and the password in
                         the environment variable ROUTERDESK_PASSWORD or in the first line
                         of --password-file FILE
  --help, --version

Exit codes: 0 done, 1 the router refused or failed the command (or --wait ran out),
2 usage, 3 the router is unreachable, 4 the router refused the login.
)";
}

}  // namespace routerdesk::cli
