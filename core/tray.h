// What the tray icon shows and says: the seam's vocabulary for the icon, its menu and its
// notifications. The watchdog decides them; a face only draws them.
#pragma once

#include <string>

namespace routerdesk {

// The tray icon's picture.
enum class TrayState {
    unknown,        // no pass yet, or the router answers but has not told its WAN link
    broadbandUp,    // connected
    broadbandDown,  // down, without cable, or dialling
    unreachable,    // no answer, or the router refuses this computer
    loginRefused,
};

// What a notification is about: a face that can replace a notification shows one per topic, so
// that "back" takes the place of the "down" before it.
enum class NoticeTopic { broadband, router, login, device };

// A notification, GBK.
struct TrayNotice {
    std::string title;
    std::string body;
    NoticeTopic topic = NoticeTopic::router;
};

// The tray menu's commands, in menu order.
enum class TrayCommand { toggleMainWindow, showDevices, changeLogin, rebootRouter, quit };

// Who opens the login window: start-up shows it fresh from the layout; a change of login fills
// in the account, port and IP in use and leaves the password empty.
enum class LoginWindowUse { startUp, changeLogin };

}  // namespace routerdesk
