// The five router commands behind the main window's buttons.
#pragma once

#include <string>
#include <string_view>

#include "core/program_context.h"
#include "core/router_request.h"
#include "status/router_vocabulary.h"

namespace routerdesk {

// The router's own form encoding of a GBK text: a blank as "+", letters, digits and "*-._" as
// they are, every other byte as %XX.
std::string encodeFormValue(std::string_view text);

// The wireless settings the router has, as the last refresh displayed them, in the codes of
// the firmware that showed them; a field that shows none of its texts gives the code the form
// always used (Auto for the channel).
struct WirelessSettings {
    std::string channel = std::to_string(kChineseAutoChannel);
    std::string mode = std::to_string(kMixedBgnMode);
    std::string channelWidth = std::to_string(kAutoWidth);
};
WirelessSettings displayedWirelessSettings(Host& host, FirmwareDialect dialect);

// The dialect of the last status page read; the Chinese one before any was.
FirmwareDialect lastDialect(const ProgramContext& context);

// The wireless form's query: SSID, the settings, and the radio and broadcast switches.
std::string buildWirelessTarget(std::string_view ssid, const WirelessSettings& settings,
                                bool radioOn, bool broadcastOn);

// The commands for callers that act on how the router answered (the command-line tool). Each
// shows its status line as the buttons' commands do. The wireless ones word the router's form from
// the fields the last pass wrote, with the switch set as asked rather than toggled.
RouterReply sendHangUp(ProgramContext& context);
RouterReply sendDial(ProgramContext& context);
RouterReply sendWirelessSwitch(ProgramContext& context, bool radioOn);
RouterReply sendBroadcastSwitch(ProgramContext& context, bool broadcastOn);
// `ssid` is GBK, checked as typed text is.
RouterReply sendSsidRename(ProgramContext& context, std::string_view ssid);
RouterReply sendReboot(ProgramContext& context);

void hangUp(ProgramContext& context);
void dial(ProgramContext& context);
void toggleSsidBroadcast(ProgramContext& context);
void toggleWireless(ProgramContext& context);
void renameSsid(ProgramContext& context);
// Asks the router to restart; the caller has had the user confirm it. The router answers before
// it goes away, so a delivered request says it is restarting, not that it is back. True when the
// router took the request.
bool rebootRouter(ProgramContext& context);

}  // namespace routerdesk
