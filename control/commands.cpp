// The router commands: each sends one of the router's own form submissions and leaves a
// waiting message until the next refresh shows the router's new state.
#include "control/commands.h"

#include <algorithm>
#include <cctype>

#include "control/command_texts.h"
#include "core/router_request.h"
#include "status/refresh.h"
#include "status/router_vocabulary.h"
#include "status/status_line.h"
#include "status/status_texts.h"

namespace routerdesk {
namespace {

// Compares the field's text with each row's text exactly and returns the first matching row's code
// as decimal digits; a text matching no row, the empty one included, gives `fallback` unchanged.
std::string codeShown(Host& host, Field field, std::span<const CodeText> table,
                      std::string_view fallback) {
    const std::string shown = host.fieldText(field);
    for (const CodeText& row : table) {
        if (shown == row.text) {
            return std::to_string(row.code);
        }
    }
    return std::string(fallback);
}

// "指定(当前信道" LF 6 ") " shows channel 6; the digits are the router's current channel.
// Auto goes back as the code that means Auto to the firmware that showed it.
std::string channelShown(const std::string& shown, FirmwareDialect dialect,
                         std::string_view fallback) {
    if (shown.starts_with(texts::kChannelAuto)) {
        return std::to_string(autoChannelCode(dialect));
    }
    if (!shown.starts_with(texts::kChannelFixed)) {
        return std::string(fallback);
    }
    // After the fixed prefix, line feeds, carriage returns and blanks are skipped, then at most
    // three digits are taken. They count only when the close text follows them at once: "1234)"
    // takes "123", leaves "4)" and so gives the fallback.
    std::string_view rest = std::string_view(shown).substr(texts::kChannelFixed.size());
    while (!rest.empty() && (rest.front() == '\n' || rest.front() == '\r' || rest.front() == ' ')) {
        rest.remove_prefix(1);
    }
    std::string digits;
    while (!rest.empty() && std::isdigit(static_cast<unsigned char>(rest.front())) != 0 &&
           digits.size() < 3) {
        digits += rest.front();
        rest.remove_prefix(1);
    }
    const bool closed = rest.starts_with(texts::kChannelClose);
    return digits.empty() || !closed ? std::string(fallback) : digits;
}

// Removes every line feed and keeps carriage returns, so the SSID the window shows goes back to
// the router without the line feeds put inside the value.
std::string withoutLineFeeds(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

// The waiting message only for a command the router took; nothing is sent again, since the user
// sees why and can click again.
RouterReply sendCommand(ProgramContext& context, std::string_view target, std::string_view status) {
    // The status line is worded from the router's reply before the reply is handed back, so the
    // callers that act on it and the buttons' commands, which drop it, show the same message.
    RouterReply reply = fetchRouterPage(context, target);
    showCommandStatusLine(context, commandStatusLine(reply, status));
    return reply;
}

// The firmware stops broadcasting on any wireless save without the switch, so every save but the
// broadcast toggle sends it as the window shows it.
bool broadcastShown(Host& host) {
    // Only the exact on text counts as on; any other text, an empty field included, makes the next
    // wireless save send broadcasting off.
    return host.fieldText(Field::broadcastStateBox) == texts::kBroadcastOn;
}

}  // namespace

// Works byte by byte, so a GBK character's bytes, all at 0x80 or above, are always escaped; "a b"
// gives "a+b" and the byte 0xC4 gives "%C4". The reserve covers the worst case of three characters
// per byte.
std::string encodeFormValue(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') {
            out += '+';
        } else if (std::isalnum(byte) != 0 && byte < 0x80) {
            out += c;
        } else if (c == '*' || c == '-' || c == '.' || c == '_') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

FirmwareDialect lastDialect(const ProgramContext& context) {
    return context.routerStatus ? context.routerStatus->dialect : FirmwareDialect::chinese;
}

WirelessSettings displayedWirelessSettings(Host& host, FirmwareDialect dialect) {
    // Starts from the struct's defaults as the fallbacks; only the channel is replaced, by the
    // Auto code of the dialect asked.
    WirelessSettings fixed;
    // Channel 0 is a fixed channel of its own on the English firmware.
    fixed.channel = std::to_string(autoChannelCode(dialect));
    WirelessSettings shown;
    shown.channel = channelShown(host.fieldText(Field::channelBox), dialect, fixed.channel);
    shown.mode = codeShown(host, Field::modeBox, kWirelessModeTexts, fixed.mode);
    shown.channelWidth =
        codeShown(host, Field::bandwidthBox, kChannelWidthTexts, fixed.channelWidth);
    return shown;
}

std::string buildWirelessTarget(std::string_view ssid, const WirelessSettings& settings,
                                bool radioOn, bool broadcastOn) {
    // Only the SSID is form-encoded; the settings go in as the digit strings they already are. A
    // switch that is off is sent by leaving its part out of the query.
    std::string target(kWlanNetworkPage);
    target += kWirelessFormSsid;
    target += encodeFormValue(ssid);
    target += kWirelessFormAccessPoint;
    target += kWirelessFormChannel;
    target += settings.channel;
    target += kWirelessFormMode;
    target += settings.mode;
    target += kWirelessFormWidth;
    target += settings.channelWidth;
    if (radioOn) {
        target += kWirelessFormRadioOn;
    }
    if (broadcastOn) {
        target += kWirelessFormBroadcastOn;
    }
    target += kWirelessFormTail;
    return target;
}

RouterReply sendHangUp(ProgramContext& context) {
    return sendCommand(context, kHangUpTarget, texts::kHungUp);
}

RouterReply sendDial(ProgramContext& context) {
    return sendCommand(context, kDialTarget, texts::kDialling);
}

RouterReply sendBroadcastSwitch(ProgramContext& context, bool broadcastOn) {
    Host& host = context.host;
    // The radio is always sent as on, since this save changes only the broadcast switch.
    const std::string ssid = withoutLineFeeds(host.fieldText(Field::ssidBox));
    const std::string target = buildWirelessTarget(
        ssid, displayedWirelessSettings(host, lastDialect(context)), true, broadcastOn);
    return sendCommand(context, target,
                       broadcastOn ? texts::kBroadcastSwitchedOn : texts::kBroadcastSwitchedOff);
}

RouterReply sendWirelessSwitch(ProgramContext& context, bool radioOn) {
    Host& host = context.host;
    const std::string ssid = withoutLineFeeds(host.fieldText(Field::ssidBox));
    const std::string target = buildWirelessTarget(
        ssid, displayedWirelessSettings(host, lastDialect(context)), radioOn, broadcastShown(host));
    return sendCommand(context, target,
                       radioOn ? texts::kWirelessSwitchedOn : texts::kWirelessSwitchedOff);
}

RouterReply sendSsidRename(ProgramContext& context, std::string_view ssid) {
    Host& host = context.host;
    // The SSID goes to the form as given, without the line-feed removal the other two wireless
    // saves apply.
    const std::string target = buildWirelessTarget(
        ssid, displayedWirelessSettings(host, lastDialect(context)), true, broadcastShown(host));
    return sendCommand(context, target, texts::kSsidRenamed);
}

RouterReply sendReboot(ProgramContext& context) {
    std::string target(kRebootPage);
    target += kRebootQuery;
    target += encodeFormValue(kRebootCaption);
    return sendCommand(context, target, texts::kRouterRestarting);
}

void hangUp(ProgramContext& context) {
    sendHangUp(context);
}

void dial(ProgramContext& context) {
    sendDial(context);
}

// Asks for the opposite of the broadcast state the window shows.
void toggleSsidBroadcast(ProgramContext& context) {
    sendBroadcastSwitch(context, !broadcastShown(context.host));
}

void toggleWireless(ProgramContext& context) {
    // Asks for the radio on when the wireless state field shows anything but the on text, an empty
    // field included.
    sendWirelessSwitch(context,
                       context.host.fieldText(Field::wirelessStateBox) != texts::kWirelessOn);
}

void renameSsid(ProgramContext& context) {
    sendSsidRename(context, context.host.fieldText(Field::newSsidBox));
}

bool rebootRouter(ProgramContext& context) {
    // Of the button commands, only the reboot reports back whether the router took the request.
    return commandTaken(sendReboot(context));
}

}  // namespace routerdesk
