// The command line of routerdesk-cli: its subcommands and options, read into one value.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace routerdesk::cli {

enum class Command {
    help,
    version,
    status,
    watch,
    clients,
    dial,
    hangup,
    wifi,
    broadcast,
    rename,
    reboot,
};

enum class OutputFormat { text, json, prometheus };

inline constexpr int kDefaultWaitSeconds = 30;

struct Options {
    Command command = Command::help;
    OutputFormat format = OutputFormat::text;
    bool switchOn = false;  // wifi and broadcast: on or off
    std::string newName;    // rename: UTF-8, as given
    // The commands that change the router: how long to poll for the new state; none without
    // --wait.
    std::optional<int> waitSeconds;
    // The login: a settings file (empty: the one the GUI uses), or a router and a user.
    std::string settingsFile;
    std::string routerHost;
    std::string routerPort;  // digits; "80" unless given
    std::string user;        // UTF-8
    std::string passwordFile;
    bool routerGiven() const { return !routerHost.empty(); }
};

struct ParsedArguments {
    std::optional<Options> options;
    std::string error;  // one line for the user when there are no options, UTF-8
};

// `arguments` without the program's own name. Options may stand before or after the
// subcommand; "--" ends them (for a new SSID that starts with "-").
ParsedArguments parseArguments(std::span<const std::string> arguments);

// Whether the command changes the router's state (and takes --wait).
bool changesRouter(Command command);

// The --help text, UTF-8.
std::string usageText();

}  // namespace routerdesk::cli
