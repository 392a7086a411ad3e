// The tray: the watchdog fed by every refresh pass, the icon and notifications it decides, the
// event log, and the tray menu's commands. The faces draw; this decides.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/devices.h"
#include "app/watchdog.h"
#include "core/program_context.h"
#include "core/tray.h"

namespace routerdesk {

struct TrayMenuItem {
    TrayCommand command;
    std::string_view label;  // GBK
};

// The icon's theme name for a state: the GTK face asks the icon theme for it; the Win32 face's
// icon resources are built from the same files.
std::string_view trayIconName(TrayState state);

// The tray menu below its first line (the tooltip's words, where the tray shows no tooltips).
std::span<const TrayMenuItem> trayMenu();

class Tray {
  public:
    // Listens to the context's passes from now on and feeds each to the watchdog and, when
    // given, to `devices`, whose joins it notifies; both must outlive the tray.
    explicit Tray(ProgramContext& context, DeviceWatch* devices = nullptr);
    ~Tray();
    Tray(const Tray&) = delete;
    Tray& operator=(const Tray&) = delete;

    // Puts the icon in the tray with the state known so far.
    void show();

    // A click on the icon: hides the main window, or shows and activates it; nothing before
    // start-up is over.
    void toggleMainWindow();
    // A command of the tray menu.
    void run(TrayCommand command);

    const Watchdog& watchdog() const { return watchdog_; }
    DeviceWatch* devices() const { return devices_; }

  private:
    void afterPass();
    void tellEvents(const std::vector<WatchdogEvent>& events);
    void changeLogin();
    void rebootRouter();
    void showIcon();

    ProgramContext& context_;
    DeviceWatch* devices_;
    Watchdog watchdog_;
    std::optional<TrayState> shownState_;
    bool logFailureTold_ = false;
};

}  // namespace routerdesk
