// Resource numbers shared by RouterDesk.rc and the code that loads the resources.
#pragma once

// The program's own icon: the lowest number, so that it is the first icon group, which Explorer,
// the taskbar and shortcuts show for the exe. routerdesk-cli.exe carries it under the same number.
#define IDI_APP 1

// The tray icon's pictures, one icon group per state, each with every size the tray may ask for.
#define IDI_TRAY_STATE_UNKNOWN 101
#define IDI_TRAY_BROADBAND_UP 102
#define IDI_TRAY_BROADBAND_DOWN 103
#define IDI_TRAY_ROUTER_UNREACHABLE 104
#define IDI_TRAY_LOGIN_REFUSED 105
