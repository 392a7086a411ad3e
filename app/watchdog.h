// The tray's WAN watchdog: turns what each refresh pass learnt into the icon's state and into
// the events worth a notification and a line in the event log.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/program_context.h"
#include "core/router_status.h"
#include "core/tray.h"

namespace routerdesk {

using TimePoint = std::chrono::system_clock::time_point;

// What one refresh pass tells the watchdog.
struct WatchdogPass {
    PassRecord::Result result = PassRecord::Result::reachable;
    // Read only when the router answered and took the login; unknown keeps the last known.
    LinkState link = LinkState::unknown;
    std::string wanIp;  // GBK as the page wrote it; empty when the page did not tell
    // The router's own uptime, where its firmware tells it.
    std::optional<std::int64_t> routerUptimeSeconds;
    TimePoint at;
};

struct WatchdogEvent {
    enum class Kind {
        linkDown,
        linkBack,
        routerRestarted,
        unreachable,     // unreachable for more than the threshold
        reachableAgain,  // after an unreachable event, or after a restart the program asked for
        loginRefused,
    };
    Kind kind = Kind::linkDown;
    TimePoint at;  // the pass that found it
    // linkDown: the link state found; otherwise unknown.
    LinkState link = LinkState::unknown;
    // When the outage began (linkBack, unreachable, reachableAgain), or when the router
    // restarted, going by its uptime (routerRestarted). Nothing where not known.
    std::optional<TimePoint> since;
    // How long the outage lasted (linkBack, reachableAgain); nothing where it is not an outage,
    // or where it began before the program was watching.
    std::optional<std::chrono::seconds> outage;
    // reachableAgain at the end of a restart the program asked for.
    bool afterRequestedRestart = false;
    std::string wanIp;  // GBK; for linkDown, the address the link had while up
};

class Watchdog {
  public:
    // Unreachable for this long before it is worth telling.
    static constexpr std::chrono::seconds kUnreachableThreshold{30};
    // A restart the program asked for keeps quiet for this long.
    static constexpr std::chrono::seconds kRestartGrace{90};

    // The events this pass brings, in the order they happened; none for the state the first
    // passes find.
    std::vector<WatchdogEvent> observe(const WatchdogPass& pass);

    // The program has just asked the router to restart: the outage that follows is expected.
    void expectRestart(TimePoint now);

    TrayState trayState() const { return tray_; }
    // When the tray state last changed; nothing before the first pass.
    std::optional<TimePoint> trayStateSince() const { return traySince_; }

  private:
    void observeAnswer(const WatchdogPass& pass, std::vector<WatchdogEvent>& events);
    void observeLink(const WatchdogPass& pass, std::vector<WatchdogEvent>& events);
    void observeNoAnswer(const WatchdogPass& pass, std::vector<WatchdogEvent>& events);
    void setTray(TrayState state, TimePoint at);
    bool inRestartGrace(TimePoint at) const {
        return restartGraceUntil_ && at < *restartGraceUntil_;
    }
    std::string knownWanIp(const WatchdogPass& pass) const {
        return pass.wanIp.empty() ? lastWanIp_ : pass.wanIp;
    }

    bool firstPassSeen_ = false;
    TrayState tray_ = TrayState::unknown;
    std::optional<TimePoint> traySince_;
    std::optional<PassRecord::Result> lastResult_;

    // The link as the icon shows it, and as the events have told it; they differ while a
    // requested restart's grace hides the redial that follows it.
    std::optional<bool> linkShownUp_;
    std::optional<bool> linkToldUp_;
    std::optional<TimePoint> linkDownSince_;  // since the icon first showed it down
    bool linkDownFromStart_ = false;          // then how long it had been down is not known
    std::string lastWanIp_, lastUpWanIp_;

    std::optional<std::int64_t> lastUptime_;

    std::optional<TimePoint> unreachableSince_;
    bool unreachableFromStart_ = false;
    bool unreachableTold_ = false;

    std::optional<TimePoint> restartRequestedAt_;
    std::optional<TimePoint> restartGraceUntil_;
    bool restartOutageSeen_ = false;
};

// Hours, minutes and seconds as "1:02:03" ("0:00:45" under a minute); negative counts as zero.
std::string durationText(std::chrono::seconds duration);

// The main window's words for a link state (empty for unknown), GBK.
std::string_view linkWords(LinkState link);

// What the notification says.
TrayNotice noticeOf(const WatchdogEvent& event);

// The tray's tooltip: the state in words and since when, GBK.
std::string trayTooltip(TrayState state, std::optional<TimePoint> since);

}  // namespace routerdesk
