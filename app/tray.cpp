// The tray: every pass goes through the watchdog; what it finds becomes the icon, a
// notification and a line in the event log.
#include "app/tray.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/event_log.h"
#include "app/life_cycle.h"
#include "app/watchdog_texts.h"
#include "control/commands.h"
#include "platform/files.h"
#include "status/refresh.h"

namespace routerdesk {
namespace {

constexpr std::array kMenu = {
    TrayMenuItem{TrayCommand::toggleMainWindow, texts::kMenuShowHide},
    TrayMenuItem{TrayCommand::showDevices, texts::kMenuDevices},
    TrayMenuItem{TrayCommand::changeLogin, texts::kMenuChangeLogin},
    TrayMenuItem{TrayCommand::rebootRouter, texts::kMenuReboot},
    TrayMenuItem{TrayCommand::quit, texts::kMenuQuit},
};

// What the pass just ended tells the watchdog. The link and the addresses are taken only from a
// page the router answered with: after a failed request the reading holds nothing of them.
WatchdogPass passOf(const ProgramContext& context) {
    WatchdogPass pass;
    pass.result = context.lastPass.result;
    pass.at = context.now();
    if (pass.result == PassRecord::Result::reachable && context.routerStatus) {
        const StatusReading& reading = *context.routerStatus;
        pass.link = reading.linkState;
        pass.wanIp = reading.wanIp.value_or(std::string());
        pass.routerUptimeSeconds = reading.routerUptimeSeconds;
    }
    return pass;
}

}  // namespace

std::string_view trayIconName(TrayState state) {
    switch (state) {
        case TrayState::broadbandUp:
            return "routerdesk-broadband-up";
        case TrayState::broadbandDown:
            return "routerdesk-broadband-down";
        case TrayState::unreachable:
            return "routerdesk-router-unreachable";
        case TrayState::loginRefused:
            return "routerdesk-login-refused";
        case TrayState::unknown:
            break;
    }
    return "routerdesk-state-unknown";
}

std::span<const TrayMenuItem> trayMenu() {
    return kMenu;
}

Tray::Tray(ProgramContext& context, DeviceWatch* devices) : context_(context), devices_(devices) {
    context_.afterPass = [this] { afterPass(); };
    if (devices_ != nullptr) {
        // The process ends without destructors; the last-seen times since the last save would
        // go with it.
        context_.beforeEnd = [devices] { devices->saveBeforeEnd(); };
    }
}

Tray::~Tray() {
    context_.afterPass = nullptr;
    if (devices_ != nullptr) {
        context_.beforeEnd = nullptr;
    }
}

void Tray::show() {
    showIcon();
}

void Tray::showIcon() {
    shownState_ = watchdog_.trayState();
    context_.host.showTrayIcon(*shownState_, trayTooltip(*shownState_, watchdog_.trayStateSince()));
}

void Tray::afterPass() {
    const std::vector<WatchdogEvent> events = watchdog_.observe(passOf(context_));
    // The icon changes before the notification that explains it comes up.
    if (shownState_ != watchdog_.trayState()) {
        showIcon();
    }
    tellEvents(events);
    // After the router's own news: a link that just went down matters more than who joined.
    if (devices_ != nullptr) {
        devices_->afterPass();
    }
}

void Tray::tellEvents(const std::vector<WatchdogEvent>& events) {
    if (events.empty()) {
        return;
    }
    const std::filesystem::path logFile = eventLogFileOf(context_);
    const EventLogResult logged = appendToEventLog(logFile, events);
    for (const WatchdogEvent& event : events) {
        context_.host.notify(noticeOf(event));
    }
    // Told once a run: the events themselves were notified, and a log that cannot be written
    // now will mostly not be writable at the next event either.
    if (!logged.appended && !logFailureTold_) {
        logFailureTold_ = true;
        context_.host.notify({std::string(texts::kEventLogFailedTitle),
                              pathToGbk(logFile) + "\n" + logged.reason, NoticeTopic::router});
    }
}

void Tray::toggleMainWindow() {
    // A click while start-up still decides when the window appears would leave the window and
    // the program's idea of it apart.
    if (!context_.startUpOver) {
        return;
    }
    Host& host = context_.host;
    if (context_.mainWindowHidden) {
        context_.mainWindowHidden = false;
        host.showMainWindow();
        host.activateMainWindow();
    } else {
        context_.mainWindowHidden = true;
        host.hideMainWindow();
    }
}

void Tray::run(TrayCommand command) {
    switch (command) {
        case TrayCommand::toggleMainWindow:
            toggleMainWindow();
            return;
        case TrayCommand::showDevices:
            if (devices_ != nullptr) {
                context_.host.showDeviceWindow();
            }
            return;
        case TrayCommand::changeLogin:
            changeLogin();
            return;
        case TrayCommand::rebootRouter:
            rebootRouter();
            return;
        case TrayCommand::quit:
            context_.host.closeMainWindow();
            return;
    }
}

void Tray::changeLogin() {
    Host& host = context_.host;
    if (!host.runLoginWindow(LoginWindowUse::changeLogin)) {
        return;
    }
    // A refused login stopped the cycle for good; the new login earns it a fresh start, now
    // rather than a period from now.
    if (context_.lastPass.result == PassRecord::Result::loginRefused) {
        context_.lastPass.result = PassRecord::Result::reachable;
    }
    host.setRefreshPeriod(kRefreshPeriodMs);
    handleRefreshTick(context_);
}

void Tray::rebootRouter() {
    if (!context_.host.askYesNo(std::string(texts::kRebootQuestion))) {
        return;
    }
    // Only a restart the router took is expected; a request that never arrived leaves the
    // watchdog telling whatever outage follows.
    if (routerdesk::rebootRouter(context_)) {
        watchdog_.expectRestart(context_.now());
    }
}

}  // namespace routerdesk
